// A list of listeners called in the order they were added: a button's onClick, a toggle's
// onValueChanged. std::function has no equality, so AddListener returns an id to remove it by.
//
//   int id = button->onClick.AddListener([this] { OnClickLogin(); });
//   button->onClick.RemoveListener(id);
//   button->onClick.RemoveAllListeners();
//
// Listeners may add or remove listeners while the event runs: one added then is first called by
// the next Invoke; one removed then is not called any more.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
  public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        if (!listener) return 0;
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
        Compact();
    }
    void Invoke(Args... args) {
        ++invoking_;
        std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n && i < listeners_.size(); ++i) {
            if (!listeners_[i].fn) continue;
            Listener fn = listeners_[i].fn;  // a copy: the listener may remove itself
            fn(args...);
        }
        --invoking_;
        Compact();
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }

  private:
    struct Entry {
        int id;
        Listener fn;
    };
    void Compact() {
        if (invoking_ > 0) return;
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
