/*
 * Runs the file layer and the file system helpers against real files in a temporary directory and
 * compares results, error codes and the exact error descriptions. Errors travel through the shared
 * context pCtx: a call leaves its error there, and the test either expects none or reads it and
 * then clears it with SG_context__err_reset or takeErr. A leftover error would be seen by later
 * checks, so the clearing calls between steps are part of the tests. Where a file is opened, the
 * handle lives in the fixture, and teardown closes whatever the body left open.
 */
#include "SgTest.h"
#include "TempDir.h"

#include "sg/sg_file.h"
#include "sg/sg_fsobj.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the one handle that most tests open. Because TearDown closes it, a test that stops early at
// an ASSERT does not leave a descriptor behind.
class FileTest : public SgTest {
protected:
    void TearDown() override
    {
        // The close works through pCtx, so it comes before the base fixture is torn down. The
        // directory is a member and is destroyed later still, when the file is already closed.
        SG_FILE_NULLCLOSE(pCtx, f);
        SgTest::TearDown();
    }
    TempDir dir;
    SG_file* f = nullptr;
};

// Sends each flag combination through _sg_compute_posix_open_args. Accepted rows are compared with
// the open() flags they must become; refused rows must also make SG_file__open fail without
// touching the disk.
TEST_F(FileTest, FlagTranslationTable)
{
    struct Row {
        SG_file_flags flags;
        // Decides which of the next fields count: posix is read only when this is true,
        // description only when it is false.
        bool ok;
        int posix;
        const char* description;
    } rows[] = {
        {SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, true, O_RDONLY, nullptr},
        {SG_FILE_WRONLY | SG_FILE_CREATE_NEW, true, O_WRONLY | O_CREAT | O_EXCL, nullptr},
        {SG_FILE_RDWR | SG_FILE_OPEN_OR_CREATE | SG_FILE_TRUNC, true, O_RDWR | O_CREAT | O_TRUNC, nullptr},
        {SG_FILE_WRONLY | SG_FILE_OPEN_EXISTING | SG_FILE_TRUNC, true, O_WRONLY | O_TRUNC, nullptr},
        {SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING | SG_FILE_TRUNC, false, 0,
         "flags_sg is invalid: !(flags_sg & SG_FILE_TRUNC) is false."},
        {SG_FILE_WRONLY | SG_FILE_CREATE_NEW | SG_FILE_TRUNC, false, 0,
         "flags_sg is invalid: !(flags_sg & SG_FILE_TRUNC) is false."},
        {SG_FILE_OPEN_EXISTING, false, 0, "flags_sg is invalid: SG_FALSE is false."},
        {SG_FILE_RDONLY | SG_FILE_WRONLY | SG_FILE_OPEN_EXISTING, false, 0, "flags_sg is invalid: SG_FALSE is false."},
        {SG_FILE_RDONLY, false, 0, "flags_sg is invalid: SG_FALSE is false."},
        {SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING | SG_FILE_CREATE_NEW, false, 0,
         "flags_sg is invalid: SG_FALSE is false."},
    };
    for (const Row& r : rows) {
        int posix = -1;
        SG_uint32 mode = 0;
        // The mode goes in with the sticky bit set, 01755, and 0755 is expected back, so that bit
        // must not get through to open().
        _sg_compute_posix_open_args(pCtx, r.flags, 01755, &posix, &mode);
        if (r.ok) {
            EXPECT_NO_SG_ERR() << std::hex << r.flags;
            // O_CLOEXEC is masked out, so the row holds whether or not the layer adds that flag by
            // itself.
            EXPECT_EQ(posix & ~O_CLOEXEC, r.posix) << std::hex << r.flags;
            EXPECT_EQ(mode, 0755u);
        } else {
            EXPECT_EQ(err(), SG_ERR_INVALIDARG) << std::hex << r.flags;
            EXPECT_EQ(description(), r.description);
            // Nothing is opened or created for bad flags.
            SG_context__err_reset(pCtx);
            // The rows that carry SG_FILE_CREATE_NEW tell the most here: if the flags were judged
            // only after open(), the file would already exist and access() would find it.
            SG_file__open(pCtx, dir.file("never").c_str(), r.flags, 0644, &f);
            EXPECT_EQ(f, nullptr);
            EXPECT_NE(access(dir.file("never").c_str(), F_OK), 0);
        }
        // Clears what the open above left in pCtx; otherwise the next valid row would fail its
        // check for no error.
        SG_context__err_reset(pCtx);
    }
}

// SG_FILE_CREATE_NEW becomes O_CREAT | O_EXCL, so open() itself refuses an existing name with
// EEXIST. The old content must survive the refusal.
TEST_F(FileTest, CreateNewRefusesAnExistingFileWithItsPath)
{
    std::string path = dir.write("exists", "keep me");
    SG_file__open(pCtx, path.c_str(), SG_FILE_WRONLY | SG_FILE_CREATE_NEW, 0644, &f);
    EXPECT_EQ(err(), SG_ERR_ERRNO(EEXIST));
    EXPECT_EQ(description(), "Attempting open() on '" + path + "'");
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(dir.read("exists"), "keep me");
}

// The file holds 14 bytes, and the steps depend on the position each one leaves behind, so their
// order matters.
TEST_F(FileTest, ReadsShortExactAndAtEnd)
{
    std::string path = dir.write("data", "0123456789abcd");
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &f);
    ASSERT_NO_SG_ERR();
    SG_byte buf[16];
    SG_file__seek(pCtx, f, 10);
    SG_uint32 n = 0;
    // Asking for 10 bytes at offset 10 passes the end at 14, so 4 arrive. With a count pointer a
    // short read is a success, because the caller can see the count.
    SG_file__read(pCtx, f, 10, buf, &n);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(n, 4u);
    // The position is now 14 and nothing is left, which is reported as SG_ERR_EOF and not as a
    // successful read of 0 bytes.
    SG_file__read(pCtx, f, 10, buf, &n);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    SG_file__seek(pCtx, f, 10);
    // Without a count pointer the caller could not notice a short read, so it becomes an error.
    // The 4 bytes are consumed all the same, which is why the same call right after it reports the
    // end of the file.
    SG_file__read(pCtx, f, 10, buf, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_INCOMPLETEREAD);
    SG_file__read(pCtx, f, 10, buf, nullptr);
    EXPECT_EQ(takeErr(), SG_ERR_EOF);
    // One more than the largest accepted length, 0x7fffffff. The refusal has to come before any
    // reading, since buf has room for 16 bytes only.
    SG_file__read(pCtx, f, 0x80000000u, buf, &n);
    EXPECT_EQ(description(), "\"iNumBytesWanted\" is invalid: iNumBytesWanted <= 0x7fffffff is false.");
    SG_context__err_reset(pCtx);

    SG_uint64 size = 0;
    // Hands back the position it moved to, which at the end equals the length of the file.
    SG_file__seek_end(pCtx, f, &size);
    EXPECT_EQ(size, 14u);
}

TEST_F(FileTest, EofTestDoesNotMove)
{
    std::string path = dir.write("data", "ab");
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &f);
    // Starts as true so that the first check can pass only if the call really writes its answer.
    SG_bool eof = SG_TRUE;
    SG_byte b = 0;
    SG_file__eof(pCtx, f, &eof);
    EXPECT_FALSE(eof);
    // Still gets the first byte, 'a', which shows that asking about the end did not consume
    // anything.
    SG_file__read(pCtx, f, 1, &b, nullptr);
    EXPECT_EQ(b, 'a');
    // Takes the second and last byte. The position then equals the size of 2, and the end is
    // reported without a read having to fail first.
    SG_file__read(pCtx, f, 1, &b, nullptr);
    SG_file__eof(pCtx, f, &eof);
    EXPECT_TRUE(eof);
    EXPECT_NO_SG_ERR();
}

TEST_F(FileTest, WriteFormatTruncateFsyncAndClose)
{
    std::string path = dir.file("out");
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDWR | SG_FILE_CREATE_NEW, 0600, &f);
    ASSERT_NO_SG_ERR();
    SG_file__write__sz(pCtx, f, "hello ");
    SG_file__write__format(pCtx, f, "%s %d", "world", 42);
    // The file now holds "hello world 42". Truncating cuts at the current position, so seeking to
    // 5 first leaves "hello".
    SG_file__seek(pCtx, f, 5);
    SG_file__truncate(pCtx, f);
    SG_file__fsync(pCtx, f);
    SG_uint64 pos = 0;
    // The position must still be 5 after the truncate and the fsync.
    SG_file__tell(pCtx, f, &pos);
    EXPECT_EQ(pos, 5u);
    SG_file__write(pCtx, f, 0x80000000u, (const SG_byte*)"x", nullptr);
    EXPECT_EQ(description(), "\"iNumBytes\" is invalid: iNumBytes <= 0x7fffffff is false.");
    SG_context__err_reset(pCtx);
    // Takes the address of the pointer so that it can set the caller's copy to null; the later
    // close of the same variable then has nothing to do.
    SG_file__close(pCtx, &f);
    EXPECT_EQ(f, nullptr);
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(dir.read("out"), "hello");
    // 0600 has no group or other bits, so a umask such as 022 does not change the expected value.
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SG_file__close(pCtx, &f);  // pointer to NULL: nothing
    SG_file__close(pCtx, nullptr);
    EXPECT_NO_SG_ERR();
}

TEST_F(FileTest, ClosedFileIsRejected)
{
    // Built by hand with descriptor -1, the value that counts as closed. It lives on the stack, so
    // it must not be given to SG_file__close, which would release it.
    SG_file closed = {-1};
    SG_byte b;
    SG_file__read(pCtx, &closed, 1, &b, nullptr);
    EXPECT_EQ(description(), "pFile is invalid: !MY_IS_CLOSED(pFile) is false.");
    SG_context__err_reset(pCtx);
    SG_file__read(pCtx, nullptr, 1, &b, nullptr);
    EXPECT_EQ(description(), "pFile is null");
}

TEST_F(FileTest, FailedCloseStillReleasesTheRecord)
{
    // A descriptor that is not open makes close() fail with EBADF: the error
    // is reported, and the record is gone all the same, never to be closed twice.
    SG_file__open(pCtx, dir.write("x", "x").c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING, 0644, &f);
    ASSERT_NO_SG_ERR();
    // Closes the descriptor behind the record's back, while f->fd keeps the old number. Nothing
    // may open a file between the two closes, or the number could be in use again and the second
    // close would succeed.
    close(f->fd);
    SG_file__close(pCtx, &f);
    EXPECT_EQ(err(), SG_ERR_ERRNO(EBADF));
    EXPECT_EQ(f, nullptr);
}

// Does nothing, yet has to be installed: the default action of SIGUSR1 ends the process, and an
// ignored signal would not interrupt read().
void onSignal(int) {}

TEST_F(FileTest, ReadInterruptedBySignalIsRetried)
{
    // A handler without SA_RESTART makes a blocked read() fail with EINTR;
    // the file layer must retry it and return the byte that arrives later.
    struct sigaction sa = {}, old = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // SG_file__open takes a path, so the record around the pipe's read end is made by hand.
    // TearDown closes that end together with the record.
    SG_alloc1(pCtx, f);
    f->fd = fds[0];

    // Taken outside the lambda, where pthread_self() would name the writer thread instead of the
    // one that blocks.
    pthread_t reader = pthread_self();
    std::thread writer([&] {
        // Gives the main thread time to block in read(). If the signal still came too early the
        // test would pass, but without trying the retry. The second pause keeps the byte from
        // being there already when the read is interrupted.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(write(fds[1], "x", 1), 1);
    });
    SG_byte b = 0;
    SG_file__read(pCtx, f, 1, &b, nullptr);
    // The thread uses fds by reference and sends the signal, so it must be finished before the
    // write end is closed and the old handler is put back.
    writer.join();
    EXPECT_NO_SG_ERR();
    EXPECT_EQ(b, 'x');
    close(fds[1]);
    sigaction(SIGUSR1, &old, nullptr);
}

TEST_F(FileTest, LocksExcludeEachOther)
{
    std::string path = dir.write("locked", "x");
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDWR | SG_FILE_OPEN_EXISTING | SG_FILE_LOCK, 0644, &f);
    ASSERT_NO_SG_ERR();
    SG_file* other = nullptr;
    // Both opens happen in one process, so the lock has to belong to the open file. With locks
    // owned by the process, as plain fcntl() record locks are, the second open would succeed.
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING | SG_FILE_LOCK, 0644, &other);
    EXPECT_EQ(err(), SG_ERR_FILE_LOCK_FAILED);
    EXPECT_EQ(description(), "Could not lock '" + path + "'.");
    EXPECT_EQ(other, nullptr);
    SG_context__err_reset(pCtx);
    // Closing gives up the writer's lock and sets f to null, so the two read-only opens that
    // follow can share the file.
    SG_file__close(pCtx, &f);
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING | SG_FILE_LOCK, 0644, &other);
    SG_file__open(pCtx, path.c_str(), SG_FILE_RDONLY | SG_FILE_OPEN_EXISTING | SG_FILE_LOCK, 0644, &f);
    EXPECT_NO_SG_ERR() << "shared locks coexist";
    SG_file__close(pCtx, &other);
}

class FsobjTest : public SgTest {
protected:
    TempDir dir;
};

TEST_F(FsobjTest, StatKindsAndLinks)
{
    std::string file = dir.write("big", std::string(5000, 'b'));
    std::string link = dir.file("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    SG_fsobj_stat st;
    SG_fsobj__stat(pCtx, file.c_str(), &st);
    EXPECT_EQ(st.type, SG_FSOBJ_TYPE__FILE);
    EXPECT_EQ(st.size, 5000u);
    // The link is examined and not followed: its target has 5000 bytes, but the size expected is
    // the length of the target path.
    SG_fsobj__stat(pCtx, link.c_str(), &st);
    EXPECT_EQ(st.type, SG_FSOBJ_TYPE__SYMLINK);
    EXPECT_EQ(st.size, file.size()) << "a link's size is its target text";
    SG_fsobj__stat(pCtx, dir.path().c_str(), &st);
    EXPECT_EQ(st.type, SG_FSOBJ_TYPE__DIRECTORY);
    EXPECT_EQ(st.size, 0u);
    SG_fsobj__stat(pCtx, "/dev/null", &st);
    EXPECT_EQ(st.type, SG_FSOBJ_TYPE__OTHER);
    EXPECT_NO_SG_ERR();
}

// A missing name fails with ENOENT and a path below a regular file with ENOTDIR. Both must come
// out as a plain "no" without an error in pCtx.
TEST_F(FsobjTest, ExistsAnswersForMissingAndNotADirectory)
{
    std::string file = dir.write("f", "x");
    struct Row {
        std::string path;
        bool exists;
        SG_fsobj_type type;
    } rows[] = {
        {dir.file("missing"), false, 0},
        {file + "/below", false, 0},
        {dir.path(), true, SG_FSOBJ_TYPE__DIRECTORY},
        {file, true, SG_FSOBJ_TYPE__FILE},
    };
    for (const Row& r : rows) {
        // Starts as the opposite of the expected answer, so an output that is not written fails
        // the row.
        SG_bool exists = !r.exists;
        SG_fsobj_type type = 0;
        SG_fsobj__exists(pCtx, r.path.c_str(), &exists, &type, nullptr);
        EXPECT_NO_SG_ERR() << r.path;
        EXPECT_EQ(exists, r.exists) << r.path;
        if (r.exists) {
            EXPECT_EQ(type, r.type) << r.path;
        }
    }
}

TEST_F(FsobjTest, LengthRemoveMkdirRmdirRename)
{
    SG_uint64 len = 0;
    SG_fsobj__length(pCtx, dir.path().c_str(), &len, nullptr);
    EXPECT_EQ(err(), SG_ERR_NOTAFILE);
    EXPECT_EQ(description(), "Calling length() on '" + dir.path() + "'");
    SG_context__err_reset(pCtx);

    std::string missing = dir.file("gone");
    SG_fsobj__remove(pCtx, missing.c_str());
    EXPECT_EQ(err(), SG_ERR_ERRNO(ENOENT));
    EXPECT_EQ(description(), "Calling unlink() on '" + missing + "'");
    SG_context__err_reset(pCtx);

    std::string sub = dir.file("sub");
    // mkdir() filters its mode through the umask. With 0 in place the permissions seen are the
    // 0755 the helper passed. The umask belongs to the whole process, so it is restored right
    // after the call.
    mode_t old = umask(0);
    SG_fsobj__mkdir(pCtx, sub.c_str());
    umask(old);
    EXPECT_NO_SG_ERR();
    SG_fsobj_perms perms = 0;
    SG_bool exists = SG_FALSE;
    SG_fsobj__exists(pCtx, sub.c_str(), &exists, nullptr, &perms);
    EXPECT_EQ(perms, 0755u);
    SG_fsobj__mkdir(pCtx, sub.c_str());
    EXPECT_EQ(takeErr(), SG_ERR_DIR_ALREADY_EXISTS);
    // The parent "no" does not exist. This gets a code of its own, unlike the failed unlink above,
    // which reports the plain errno.
    SG_fsobj__mkdir(pCtx, dir.file("no/parent").c_str());
    EXPECT_EQ(err(), SG_ERR_DIR_PATH_NOT_FOUND);
    EXPECT_EQ(description(), "Calling mkdir() on '" + dir.file("no/parent") + "'");
    SG_context__err_reset(pCtx);

    std::string a = dir.write("a", "A");
    SG_fsobj__rename(pCtx, a.c_str(), dir.file("b").c_str());
    EXPECT_EQ(dir.read("b"), "A");
    // The file was moved to "b" just before, so this rename fails, and its message must name both
    // paths.
    SG_fsobj__rename(pCtx, a.c_str(), dir.file("c").c_str());
    EXPECT_EQ(description(), "Calling rename() on '" + a + "' --> '" + dir.file("c") + "'");
    SG_context__err_reset(pCtx);

    SG_fsobj__rmdir(pCtx, sub.c_str());
    EXPECT_NO_SG_ERR();
    SG_fsobj__rmdir(pCtx, sub.c_str());
    EXPECT_EQ(description(), "Calling rmdir() on '" + sub + "'");
}

// A slash is added only if the folder does not end in one. The name is joined as it stands: "/tmp"
// and "/a" give "/tmp//a", and ".." is not resolved.
TEST_F(FsobjTest, PathCombine)
{
    struct Row {
        const char* folder;
        const char* name;
        const char* expected;
    } rows[] = {
        {"/tmp", "a.pkg", "/tmp/a.pkg"},
        {"/tmp/", "a.pkg", "/tmp/a.pkg"},
        {"/tmp", "/a", "/tmp//a"},
        {"x", "../y", "x/../y"},
    };
    for (const Row& r : rows) {
        char* p = nullptr;
        sg_path_combine(pCtx, &p, r.folder, r.name);
        EXPECT_NO_SG_ERR();
        EXPECT_STREQ(p, r.expected);
        // The joined path is allocated for the caller, who releases it.
        _sg_free(pCtx, p);
    }
    char* p = nullptr;
    // An empty folder is refused; joining it with a slash would turn the relative name "a" into
    // the absolute "/a".
    sg_path_combine(pCtx, &p, "", "a");
    EXPECT_EQ(err(), SG_ERR_INVALIDARG);
    EXPECT_EQ(p, nullptr);
}

} // namespace
