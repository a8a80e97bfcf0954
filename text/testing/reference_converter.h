// The plain way of applying a rule list, kept for tests and benchmarks to hold the converter
// against: compile every rule, run one global pcre2_substitute per rule, in order. Slow on purpose:
// it shares no code with the converter beyond the rule table.
//
//   EXPECT_EQ(text::Converter::Uni2ZG(s), text::testing::ReferenceConvert(text::Converter::UniRules(), s));
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "text/converter.h"

namespace text::testing {

/// Compiles `rules` once; `Apply` then substitutes rule by rule, one thread at a time (it keeps its
/// match data and buffers between calls). A rule that does not compile, or
/// whose substitute fails, leaves the text as it was (`Failures` counts both).
class ReferenceConverter {
  public:
    explicit ReferenceConverter(std::span<const Rule> rules);
    ~ReferenceConverter();
    ReferenceConverter(const ReferenceConverter&) = delete;
    ReferenceConverter& operator=(const ReferenceConverter&) = delete;

    /// `text` must be well-formed UTF-8.
    std::string Apply(std::string_view text) const;
    bool Compiled(std::size_t index) const;
    std::size_t Failures() const { return failures_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    mutable std::size_t failures_ = 0;
};

/// One-off form: compiles and applies.
std::string ReferenceConvert(std::span<const Rule> rules, std::string_view text);

/// UTF-8 repair (U+FFFD for each maximal ill-formed subpart) and check, written apart from the
/// converter's from the standard's table of well-formed sequences, to hold the converter against.
std::string RepairUtf8(std::string_view text);
bool IsWellFormedUtf8(std::string_view text);

}  // namespace text::testing
