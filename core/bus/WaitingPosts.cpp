#include "core/bus/WaitingPosts.h"

#include <algorithm>
#include <cassert>

bool WaitingPosts::sameKey(const Post& post, const QString& key, uint32_t hashPart) {
    if (post.taken || post.hashPart != hashPart || post.key.size() != key.size())
        return false;
    // The same text in memory needs no reading.
    return post.key.constData() == key.constData() || post.key == key;
}

WaitingPosts::Post* WaitingPosts::find(const QString& key, size_t hash) {
    const auto hashPart = uint32_t(hash);
    if (m_index.empty()) {
        for (size_t i = m_head; i < m_posts.size(); ++i)
            if (sameKey(m_posts[i], key, hashPart))
                return &m_posts[i];
        return nullptr;
    }
    const size_t mask = m_index.size() - 1;
    for (size_t s = hashPart & mask;; s = (s + 1) & mask) {
        const Slot slot = m_index[s];
        if (slot.post == kEmpty)
            return nullptr;
        if (slot.hashPart == hashPart && sameKey(m_posts[slot.post], key, hashPart))
            return &m_posts[slot.post];
    }
}

WaitingPosts::Post& WaitingPosts::append(const QString& key, size_t hash, uint64_t ticket) {
    assert(m_posts.empty() || m_posts.back().place < ticket);
    // Before the array grows, the room of taken posts is used again when
    // they are as many as the waiting ones: a bus that delivers as fast as
    // it is posted to keeps its array, and a walk never passes more taken
    // posts than waiting ones.
    if (m_posts.size() == m_posts.capacity() && !m_posts.empty() &&
        m_posts.size() - m_live >= m_live)
        squeeze();
    Post& post = m_posts.emplace_back();
    post.key = key;
    post.hashPart = uint32_t(hash);
    post.place = ticket;
    post.queued = ticket;
    ++m_live;
    const auto at = uint32_t(m_posts.size() - 1);
    if (!m_index.empty()) {
        // At most three quarters full, so that a search ends soon.
        if ((m_live + 1) * 4 > m_index.size() * 3)
            rebuildIndex(m_index.size() * 2);
        else
            index(at);
    } else if (m_posts.size() - m_head > kScanned) {
        rebuildIndex(32);
    }
    return post;
}

void WaitingPosts::erase(Post* post) {
    assert(post && !post->taken);
    const auto at = uint32_t(post - m_posts.data());
    if (!m_index.empty())
        unindex(at);
    // What the post holds goes now, not when its room is used again.
    post->taken = true;
    post->key = QString();
    post->data = QVariant();
    --m_live;
    if (m_live == 0) {
        clear();
        return;
    }
    while (m_head < m_posts.size() && m_posts[m_head].taken)
        ++m_head;
}

void WaitingPosts::clear() {
    // A record's own bus holds one post at a time and keeps its small array
    // for the next; a bus that held a bulk change's posts gives the memory
    // back.
    if (m_posts.capacity() > kScanned)
        std::vector<Post>().swap(m_posts);
    else
        m_posts.clear();
    std::vector<Slot>().swap(m_index);
    m_head = 0;
    m_live = 0;
    m_cursor = 0;
}

WaitingPosts::Post* WaitingPosts::after(uint64_t place) {
    size_t i;
    if (m_cursor < m_posts.size() && m_posts[m_cursor].place == place) {
        // The walk goes on from where it was.
        i = m_cursor + 1;
    } else {
        i = size_t(std::upper_bound(m_posts.begin() + qsizetype(m_head), m_posts.end(), place,
                                    [](uint64_t p, const Post& post) { return p < post.place; }) -
                   m_posts.begin());
    }
    for (i = std::max(i, m_head); i < m_posts.size(); ++i) {
        if (!m_posts[i].taken) {
            m_cursor = i;
            return &m_posts[i];
        }
    }
    return nullptr;
}

void WaitingPosts::index(uint32_t post) {
    const size_t mask = m_index.size() - 1;
    const uint32_t hashPart = m_posts[post].hashPart;
    size_t s = hashPart & mask;
    while (m_index[s].post != kEmpty)
        s = (s + 1) & mask;
    m_index[s] = Slot{post, hashPart};
}

void WaitingPosts::unindex(uint32_t post) {
    const size_t mask = m_index.size() - 1;
    size_t hole = m_posts[post].hashPart & mask;
    while (m_index[hole].post != post)
        hole = (hole + 1) & mask;
    // Later slots of the same run move back into the hole when their home
    // lies at or before it, so that no search stops short at the hole.
    for (size_t s = (hole + 1) & mask; m_index[s].post != kEmpty; s = (s + 1) & mask) {
        const size_t home = m_index[s].hashPart & mask;
        const bool stays = hole <= s ? (hole < home && home <= s) : (hole < home || home <= s);
        if (!stays) {
            m_index[hole] = m_index[s];
            hole = s;
        }
    }
    m_index[hole] = Slot{};
}

void WaitingPosts::rebuildIndex(size_t capacity) {
    while (m_live * 4 > capacity * 3)
        capacity *= 2;
    m_index.assign(capacity, Slot{});
    for (size_t i = m_head; i < m_posts.size(); ++i)
        if (!m_posts[i].taken)
            index(uint32_t(i));
}

void WaitingPosts::squeeze() {
    const auto kept = std::remove_if(m_posts.begin(), m_posts.end(), [](const Post& p) { return p.taken; });
    m_posts.erase(kept, m_posts.end());
    m_head = 0;
    m_cursor = 0;
    if (!m_index.empty())
        rebuildIndex(m_index.size());
}
