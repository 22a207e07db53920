// A map bounded by the bytes of its values: inserting past the budget drops the entries used
// least recently, except those the caller says are in use: the budget is then passed rather than
// the work of the frame being done again every frame. Holds the renderer's pictures and text.
#pragma once
#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace sw::render {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
  public:
    struct NoneInUse {
        bool operator()(const Value&) const { return false; }
    };

    explicit LruCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // The value for the key, marked as just used; null when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // The value for the key, not marked as used; null when absent.
    const Value* Peek(const Key& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &it->second->value;
    }

    // Adds (or replaces) an entry, then evicts old ones until the budget holds, sparing those
    // for which inUse(value) is true. The new entry always stays, even when it alone is over
    // budget, so the frame that needs it can draw it.
    template <typename InUse = NoneInUse>
    Value& Insert(const Key& key, Value value, std::size_t bytes, InUse inUse = {}) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it->second);
        order_.push_front({key, std::move(value), bytes});
        index_.emplace(key, order_.begin());
        bytes_ += bytes;
        Evict(order_.begin(), inUse);
        return order_.front().value;
    }

    // What an entry is charged from now on (it came to hold more or less), evicting others as
    // Insert does when that passes the budget. The entry is not marked as used.
    template <typename InUse = NoneInUse>
    void Charge(const Key& key, std::size_t bytes, InUse inUse = {}) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        bytes_ = bytes_ - it->second->bytes + bytes;
        it->second->bytes = bytes;
        Evict(it->second, inUse);
    }

    // Drops the entry of that key, if any.
    void Erase(const Key& key) {
        if (auto it = index_.find(key); it != index_.end()) Erase(it->second);
    }
    // Visits every entry, most recently used first, without marking any as used.
    template <typename F>
    void ForEach(F&& f) const {
        for (const Entry& e : order_) f(e.key, e.value);
    }
    template <typename F>
    void ForEach(F&& f) {
        for (Entry& e : order_) f(e.key, e.value);
    }

    void Clear() {
        index_.clear();
        order_.clear();
        bytes_ = 0;
    }
    std::size_t Bytes() const { return bytes_; }
    std::size_t Size() const { return order_.size(); }

  private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes;
    };
    using Iter = typename std::list<Entry>::iterator;

    // The least recently used first, never `keep`.
    template <typename InUse>
    void Evict(Iter keep, InUse& inUse) {
        for (auto it = order_.end(); bytes_ > budget_ && it != order_.begin();) {
            --it;
            if (it == keep || inUse(std::as_const(it->value))) continue;
            it = Erase(it);
        }
    }

    Iter Erase(Iter it) {
        bytes_ -= it->bytes;
        index_.erase(it->key);
        return order_.erase(it);
    }

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<Key, Iter, Hash> index_;
};

}  // namespace sw::render
