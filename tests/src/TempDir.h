/*
 * Makes a uniquely named folder under the system's temporary path and owns it until destruction.
 */
#pragma once

// A throwaway folder for one test, removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bwsync-test-XXXXXX").string();
        // mkdtemp fills in the X characters in place, hence the writable string. On failure m_path
        // stays empty.
        char* p = mkdtemp(tmpl.data());
        if (p)
            m_path = p;
    }
    ~TempDir()
    {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        // Binary, so bytes stay unchanged.
        std::ofstream out(file(name), std::ios::binary);
        out.write(bytes.data(), (std::streamsize)bytes.size());
        return file(name);
    }
    std::string read(const std::string& name) const { return readPath(file(name)); }
    static std::string readPath(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
