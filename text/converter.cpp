/*
 * Turns Unicode Burmese into Zawgyi by running a fixed, ordered table of rewrite rules over the
 * text. The caller's text is scanned first, and ill-formed UTF-8 is repaired before a rule program
 * sees it. The table is compiled on first use into one program that later calls share, while a
 * caller's own list is compiled anew for each call. Since a rule works on what the rules before it
 * left behind, moving or inserting an entry can change the result of many others.
 */
#include "text/converter.h"

#include <array>

#include "text/internal/rule_program.h"
#include "text/internal/utf8.h"

namespace text {
namespace {

// Written as the list has always been written: \uXXXX escapes, translated once when compiled.
constexpr std::array<Rule, 79> kUniRules{{
    {R"(\u1004\u103a\u1039)", R"(\u1064)"},                                                     // 1
    {R"(\u1039\u1010\u103d)", R"(\u1096)"},                                                     // 2
    {R"(\u102b\u103a)", R"(\u105a)"},                                                           // 3
    {R"(\u102d\u1036)", R"(\u108e)"},                                                           // 4
    {R"(\u104e\u1004\u103a\u1038)", R"(\u104e)"},                                               // 5
    {R"([\u1025\u1009](?=\u1039))", R"(\u106a)"},                                               // 6
    {R"(\u1009(?=[\u102f\u1030]))", R"(\u1025)"},                                               // 7
    {R"([\u1025\u1009](?=[\u1037]?[\u103a]))", R"(\u1025)"},                                    // 8
    {R"(\u100a(?=[\u1039\u103d]))", R"(\u106b)"},                                               // 9
    {R"((\u1039[\u1000-\u1021])(\u102d){0,1}\u102f)", R"($1$2\u1033)"},                         // 10
    {R"((\u1039[\u1000-\u1021])\u1030)", R"($1\u1034)"},                                        // 11
    {R"(\u1014(?=[\u102d\u102e\u102f\u103a]?[\u1030\u103d\u103e\u102f\u1039]))", R"(\u108f)"},  // 12
    {R"(\u1014(?=\u103a\u102f ))", R"(\u108f)"},                                                // 13
    {R"(\u1014\u103c)", R"(\u108f\u103c)"},                                                     // 14
    {R"(\u1039\u1000)", R"(\u1060)"},                                                           // 15
    {R"(\u1039\u1001)", R"(\u1061)"},                                                           // 16
    {R"(\u1039\u1002)", R"(\u1062)"},                                                           // 17
    {R"(\u1039\u1003)", R"(\u1063)"},                                                           // 18
    {R"(\u1039\u1005)", R"(\u1065)"},                                                           // 19
    {R"(\u1039\u1006)", R"(\u1066)"},                                                           // 20
    {R"(\u1039\u1007)", R"(\u1068)"},                                                           // 21
    {R"(\u1039\u1008)", R"(\u1069)"},                                                           // 22
    {R"(\u1039\u100b)", R"(\u106c)"},                                                           // 23
    {R"(\u100b\u1039\u100c)", R"(\u1092)"},                                                     // 24
    {R"(\u1039\u100c)", R"(\u106d)"},                                                           // 25
    {R"(\u100d\u1039\u100d)", R"(\u106e)"},                                                     // 26
    {R"(\u100d\u1039\u100e)", R"(\u106f)"},                                                     // 27
    {R"(\u1039\u100f)", R"(\u1070)"},                                                           // 28
    {R"(\u1039\u1010)", R"(\u1071)"},                                                           // 29
    {R"(\u1039\u1011)", R"(\u1073)"},                                                           // 30
    {R"(\u1039\u1012)", R"(\u1075)"},                                                           // 31
    {R"(\u1039\u1013)", R"(\u1076)"},                                                           // 32
    {R"(\u1039[\u1014\u108f])", R"(\u1077)"},                                                   // 33
    {R"(\u1039\u1015)", R"(\u1078)"},                                                           // 34
    {R"(\u1039\u1016)", R"(\u1079)"},                                                           // 35
    {R"(\u1039\u1017)", R"(\u107a)"},                                                           // 36
    {R"(\u1039\u1018)", R"(\u107b)"},                                                           // 37
    {R"(\u1039\u1019)", R"(\u107c)"},                                                           // 38
    {R"(\u1039\u101c)", R"(\u1085)"},                                                           // 39
    {R"(\u103f)", R"(\u1086)"},                                                                 // 40
    {R"(\u103d\u103e)", R"(\u108a)"},                                                           // 41
    {R"((\u1064)([\u1000-\u1021])([\u103b\u103c]?)\u102d)", R"($2$3\u108b)"},                   // 42
    {R"((\u1064)([\u1000-\u1021])([\u103b\u103c]?)\u102e)", R"($2$3\u108c)"},                   // 43
    {R"((\u1064)([\u1000-\u1021])([\u103b\u103c]?)\u1036)", R"($2$3\u108d)"},                   // 44
    {R"((\u1064)([\u1000-\u1021\u1040-\u1049])([\u103b\u103c]?)([\u1031]?))", R"($2$3$4$1)"},   // 45
    {R"(\u101b(?=([\u102d\u102e]?)[\u102f\u1030\u103d\u108a]))", R"(\u1090)"},                  // 46
    {R"(\u100f\u1039\u100d)", R"(\u1091)"},                                                     // 47
    {R"(\u100b\u1039\u100b)", R"(\u1097)"},                                                     // 48
    {R"(([\u1000-\u1021\u108f\u1029\u106e\u106f\u1086\u1090\u1091\u1092\u1097])([\u1060-\u1069\u106c\u106d\u1070-\u107c\u1085\u108a])?([\u103b-\u103e]*)?\u1031)",
     R"(\u1031$1$2$3)"},                                                                                         // 49
    {R"(\u103c\u103e)", R"(\u103c\u1087)"},                                                                      // 50
    {R"(([\u1000-\u1021\u108f\u1029])([\u1060-\u1069\u106c\u106d\u1070-\u107c\u1085])?(\u103c))", R"($3$1$2)"},  // 51
    {R"(\u103a)", R"(\u1039)"},                                                                                  // 52
    {R"(\u103b)", R"(\u103a)"},                                                                                  // 53
    {R"(\u103c)", R"(\u103b)"},                                                                                  // 54
    {R"(\u103d)", R"(\u103c)"},                                                                                  // 55
    {R"(\u103e)", R"(\u103d)"},                                                                                  // 56
    {R"(([^\u103a\u100a])\u103d([\u102d\u102e]?)\u102f)", R"($1\u1088$2)"},                                      // 57
    {R"(([\u101b\u103a\u103c\u108a\u1088\u1090])([\u1030\u103d])?([\u1032\u1036\u1039\u102d\u102e\u108b\u108c\u108d\u108e]?)(\u102f)?\u1037)",
     R"($1$2$3$4\u1095)"},  // 58
    {R"(([\u102f\u1014\u1030\u103d])([\u1032\u1036\u1039\u102d\u102e\u108b\u108c\u108d\u108e]?)\u1037)",
     R"($1$2\u1094)"},  // 59
    {R"(([\u103b])([\u1000-\u1021])([\u1087]?)([\u1036\u102d\u102e\u108b\u108c\u108d\u108e]?)\u102f)",
     R"($1$2$3$4\u1033)"},  // 60
    {R"(([\u103b])([\u1000-\u1021])([\u1087]?)([\u1036\u102d\u102e\u108b\u108c\u108d\u108e]?)\u1030)",
     R"($1$2$3$4\u1034)"},  // 61
    {R"(([\u103a\u103c\u100a\u1008\u100b\u100c\u100d\u1020\u1025])([\u103d]?)([\u1036\u102d\u102e\u108b\u108c\u108d\u108e]?)\u102f)",
     R"($1$2$3\u1033)"},  // 62
    {R"(([\u103a\u103c\u100a\u1008\u100b\u100c\u100d\u1020\u1025])(\u103d?)([\u1036\u102d\u102e\u108b\u108c\u108d\u108e]?)\u1030)",
     R"($1$2$3\u1034)"},                                                                                       // 63
    {R"(([\u100a\u1020\u1009])\u103d)", R"($1\u1087)"},                                                        // 64
    {R"(\u103d\u1030)", R"(\u1089)"},                                                                          // 65
    {R"(\u103b([\u1000\u1003\u1006\u100f\u1010\u1011\u1018\u101a\u101c\u101a\u101e\u101f]))", R"(\u107e$1)"},  // 66
    {R"(\u107e([\u1000\u1003\u1006\u100f\u1010\u1011\u1018\u101a\u101c\u101a\u101e\u101f])([\u103c\u108a])([\u1032\u1036\u102d\u102e\u108b\u108c\u108d\u108e]))",
     R"(\u1084$1$2$3)"},  // 67
    {R"(\u107e([\u1000\u1003\u1006\u100f\u1010\u1011\u1018\u101a\u101c\u101a\u101e\u101f])([\u103c\u108a]))",
     R"(\u1082$1$2)"},  // 68
    {R"(\u107e([\u1000\u1003\u1006\u100f\u1010\u1011\u1018\u101a\u101c\u101a\u101e\u101f])([\u1033\u1034]?)([\u1032\u1036\u102d\u102e\u108b\u108c\u108d\u108e]))",
     R"(\u1080$1$2$3)"},  // 69
    {R"(\u103b([\u1000-\u1021])([\u103c\u108a])([\u1032\u1036\u102d\u102e\u108b\u108c\u108d\u108e]))",
     R"(\u1083$1$2$3)"},                                              // 70
    {R"(\u103b([\u1000-\u1021])([\u103c\u108a]))", R"(\u1081$1$2)"},  // 71
    {R"(\u103b([\u1000-\u1021])([\u1033\u1034]?)([\u1032\u1036\u102d\u102e\u108b\u108c\u108d\u108e]))",
     R"(\u107f$1$2$3)"},                                                                                       // 72
    {R"(\u103a\u103d)", R"(\u103d\u103a)"},                                                                    // 73
    {R"(\u103a([\u103c\u108a]))", R"($1\u107d)"},                                                              // 74
    {R"(([\u1033\u1034])(\u1036?)\u1094)", R"($1$2\u1095)"},                                                   // 75
    {R"(\u108f\u1071)", R"(\u108f\u1072)"},                                                                    // 76
    {R"(([\u1000-\u1021])([\u107b\u1066])\u102c)", R"($1\u102c$2)"},                                           // 77
    {R"(\u102c([\u107b\u1066])\u1037)", R"(\u102c$1\u1094)"},                                                  // 78
    {R"(\u1047((?=[\u1000-\u1021]\u1039)|(?=[\u102c-\u1030\u1032\u1036-\u1038\u103c\u103d])))", R"(\u101b)"},  // 79
}};

const internal::RuleProgram& UniProgram() {
    // A function-local static is built by the first caller while other threads arriving at the
    // same time wait for it, so no lock is needed here. The table is constexpr and its views point
    // at string literals, so the rules stay valid for as long as the program may refer to them.
    // Being const, the object is shared for reading only.
    static const internal::RuleProgram program(kUniRules);
    return program;
}

}  // namespace

// A view of the static table, not a copy, valid for the whole run. Indices start at 0 while the
// numbers beside the rules start at 1, so rule 49 is at index 48.
std::span<const Rule> Converter::UniRules() {
    return kUniRules;
}

// The rules and the texts they point to have to live only until this returns. There is no shortcut
// for text without Myanmar letters, because a caller's rules may well match Latin: {"a", "b"}
// turns "aXa" into "bXb". The cost of compiling is paid on every call, so this does not suit a
// list that is used again and again.
std::string Converter::Convert(std::span<const Rule> rules, std::string_view input) {
    const internal::RuleProgram program(rules);
    // One pass over the input; only its verdict on the UTF-8 is used here.
    const internal::TextScan scan = internal::ScanText(input);
    // Well-formed input goes to the rules directly, without a repaired copy. Otherwise the copy
    // made by Sanitise is a temporary that lives until the end of this statement, so it is still
    // there while Apply reads it.
    return scan.valid ? program.Apply(input) : program.Apply(internal::Sanitise(input));
}

std::string Converter::Uni2ZG(std::string_view uni) {
    // Answers two questions in one pass: whether the bytes are well-formed, and whether a Myanmar
    // letter occurs at all.
    const internal::TextScan scan = internal::ScanText(uni);
    // Fetched before any early return, so the first call in a process pays for compiling the table
    // even when its text is plain ASCII.
    const internal::RuleProgram& program = UniProgram();
    if (!scan.valid) return program.Apply(internal::Sanitise(uni));
    // Every rule of the list needs a Myanmar letter, so such a text cannot change.
    if (!scan.hasMyanmar && program.NeedsMyanmar()) return std::string(uni);
    // The text is well-formed here, as it is for every other call of Apply in this code.
    return program.Apply(uni);
}

}  // namespace text
