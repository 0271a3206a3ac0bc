#pragma once

#include <QString>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <vector>

class BroadcastListener;

// The posts waiting on one bus: found by key, walked in the order of their
// places. Not thread-safe (the bus guards it).
//
// Built for the two shapes a bus's queue takes: a record's own bus, holding
// one post at a time, and a bus shared by every record, holding one post per
// record of a bulk change. The posts lie in one array in order of place, so
// queuing one costs no allocation of its own and walking them is a pass over
// the array; a post taken out leaves a gap that later queuing squeezes out.
// Up to kScanned posts are found by looking at each; beyond, an index of
// eight bytes a post, holding part of each key's hash, finds a post at its
// first look without reading any other key. A key is compared by its text
// only when the hashes agree, and not even then when both name the same
// text in memory (a record posts its UID member every time).
class WaitingPosts {
public:
    struct Post {
        QString key;
        QVariant data;
        const BroadcastListener* sender = nullptr;
        uint64_t place = 0;       // position in the order; kept when replaced
        uint64_t queued = 0;      // when the value now held was queued
        uint64_t delivering = 0;  // the queued ticket a step hands out, or 0
        uint32_t hashPart = 0;    // the key hash's low half
        bool taken = false;
        bool failed = false;      // a listener's error ended a pass of the value now held
    };

    // The post under the key, or null. hash is qHash(key); only its low half
    // is used, so a post's hashPart will do.
    Post* find(const QString& key, size_t hash);
    // A new post at the end of the order, with place and queued set to the
    // ticket, which must be later than every place waiting. The key must not
    // wait already. Pointers to posts found before are no longer valid.
    Post& append(const QString& key, size_t hash, uint64_t ticket);
    // Takes the post out; pointers to other posts stay valid.
    void erase(Post* post);
    void clear();

    // The first post whose place is after the given one, or null. Posts
    // queued from here on have later places than any waiting.
    Post* after(uint64_t place);

    size_t size() const { return m_live; }
    template <typename F>
    void forEach(F&& f) const {
        for (size_t i = m_head; i < m_posts.size(); ++i)
            if (!m_posts[i].taken)
                f(m_posts[i]);
    }

private:
    static constexpr size_t kScanned = 8;
    static constexpr uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        uint32_t post = kEmpty;  // index in m_posts
        uint32_t hashPart = 0;   // the hash's low half: where the slot belongs
    };

    static bool sameKey(const Post& post, const QString& key, uint32_t hashPart);
    void index(uint32_t post);
    void unindex(uint32_t post);
    void rebuildIndex(size_t capacity);
    void squeeze();

    // In order of place; a taken post keeps its room until squeezed out.
    // The ones before m_head are all taken.
    std::vector<Post> m_posts;
    size_t m_head = 0;
    size_t m_live = 0;
    // Where the last walk stopped: the next step of a walk starts there.
    size_t m_cursor = 0;
    // Open addressing with linear probing; empty while few posts wait.
    std::vector<Slot> m_index;
};
