// A list of callbacks with removable ids, shared by the platform services (screen changes,
// reachability, pause). Safe against a listener removing itself or others while being notified:
// removed entries are skipped and compacted afterwards.
//
//   Listeners<bool> onPause;
//   int id = onPause.Add([](bool paused) { ... });
//   onPause.Notify(true);
//   onPause.Remove(id);
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Listeners {
  public:
    using Callback = std::function<void(Args...)>;

    /// Registers `callback`; the id returned removes it again.
    int Add(Callback callback) {
        entries_.push_back({nextId_, std::move(callback)});
        return nextId_++;
    }
    void Remove(int id) {
        for (auto& e : entries_) {
            if (e.id == id) e.callback = nullptr;
        }
        if (depth_ == 0) Compact();
    }
    void Notify(Args... args) {
        ++depth_;
        // Index loop: a listener may add others while we walk (they are called from the next Notify).
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].callback) {
                auto callback = entries_[i].callback;  // a copy: the entry may be removed meanwhile
                callback(args...);
            }
        }
        if (--depth_ == 0) Compact();
    }
    std::size_t Size() const {
        return std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.callback); });
    }

  private:
    struct Entry {
        int id;
        Callback callback;
    };
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.callback; });
    }
    std::vector<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine
