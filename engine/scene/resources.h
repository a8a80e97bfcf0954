// Resources by path: the one registry through which art, sound ids and shared objects are found
// ("GameData", "ProfilePic/3", "Emojis/smile"). Values are registered once, typically at start-up
// after the art is drawn, and looked up by path with their type.
//
//   Resources::Register("ProfilePic/3", spritePtr);                  // SpritePtr
//   Resources::Register("GameData", std::make_shared<GameDataSO>());
//   SpritePtr pic = Resources::Load<SpritePtr>("ProfilePic/3");      // null when absent
//   auto data = Resources::Load<std::shared_ptr<GameDataSO>>("GameData");
//   for (auto& path : Resources::Paths("Emojis/")) ...               // sorted
#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
  public:
    /// Registers (or replaces) the value at `path`.
    template <class T>
    static void Register(std::string path, T value) {
        Set(std::move(path), std::any(std::move(value)));
    }
    /// The value at `path` if it is there with type T; otherwise T{} and a warning naming the path.
    template <class T>
    static T Load(std::string_view path) {
        if (const T* p = Find<T>(path)) return *p;
        Missing(path, Exists(path));
        return T{};
    }
    /// The value at `path` if it is there with type T; null otherwise (no log line).
    template <class T>
    static const T* Find(std::string_view path) {
        const std::any* a = Get(path);
        return a ? std::any_cast<T>(a) : nullptr;
    }
    static bool Exists(std::string_view path) { return Get(path) != nullptr; }
    /// Registered paths starting with `prefix`, sorted.
    static std::vector<std::string> Paths(std::string_view prefix);
    static void Unregister(std::string_view path);
    static void Clear();

  private:
    static void Set(std::string path, std::any value);
    static const std::any* Get(std::string_view path);
    static void Missing(std::string_view path, bool wrongType);
};

}  // namespace engine
