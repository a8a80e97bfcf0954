// The base of nodes and components, and weak handles to them.
//
// Every object carries a small shared anchor. A `Weak<T>` holds the anchor, so it knows when its
// object is gone (destroyed, or marked for destruction this frame) without dangling:
//
//   Weak<Node> seat = node;          // or node->Handle()
//   if (Node* n = seat.Get()) ...    // null once the node was destroyed
#pragma once

#include <memory>

namespace engine {

namespace detail {
struct Anchor {
    bool alive = true;
};
}  // namespace detail

class Object {
  public:
    Object() : anchor_(std::make_shared<detail::Anchor>()) {}
    // A copy is a new object with its own anchor (templates are copied into fresh objects).
    Object(const Object&) : anchor_(std::make_shared<detail::Anchor>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { anchor_->alive = false; }

    /// False once destroyed or marked for destruction.
    bool Alive() const { return anchor_->alive; }
    const std::shared_ptr<detail::Anchor>& AnchorRef() const { return anchor_; }

  protected:
    friend class Node;
    void MarkDead() { anchor_->alive = false; }

  private:
    std::shared_ptr<detail::Anchor> anchor_;
};

/// A handle that knows when its object is gone. Cheap to copy; Get() is a flag test.
template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(T* object) : ptr_(object) {  // NOLINT: implicit, like a pointer
        if (object) anchor_ = object->AnchorRef();
    }
    T* Get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Weak& o) const { return Get() == o.Get(); }
    void Reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }

  private:
    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

}  // namespace engine
