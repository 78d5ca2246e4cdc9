// Names that one steady view (see DirectoryCache) found to be so: paths found missing, files
// found readable. Good while that view lasts and forgotten with it, so that the next view looks
// again; kept to a bound, past which it starts over. One thread, as the views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kestrova::platform {

class SteadyViewMemo {
  public:
    // `view` is the number of the steady view open now, none outside one: outside a view nothing
    // is remembered and nothing is known.
    bool contains(std::optional<std::uint64_t> view, std::string_view name)
    {
        follow(view);
        return view && m_names.contains(name);
    }
    void remember(std::optional<std::uint64_t> view, std::string_view name)
    {
        follow(view);
        if (!view)
            return;
        if (m_names.size() >= rememberedAtMost)
            m_names.clear();
        m_names.emplace(name);
    }

  private:
    // Far more than a cleaning run tests in one view, far less memory than a registry takes.
    static constexpr std::size_t rememberedAtMost = 100'000;

    void follow(std::optional<std::uint64_t> view)
    {
        if (view == m_view)
            return;
        m_names.clear();
        m_view = view;
    }

    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, TextHash, std::equal_to<>> m_names;
    std::optional<std::uint64_t> m_view; // the view the names were learnt in
};

} // namespace kestrova::platform
