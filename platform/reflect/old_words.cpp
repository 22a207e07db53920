/*
 * A single constant table is scanned for each lookup, and the message is built on that lookup, so
 * a row added there reaches both.
 */
#include "platform/reflect/old_words.h"

#include <array>

namespace sw::registry {

namespace {
// Two old words share takesPointer, so the table cannot be read backwards.
constexpr std::array<Renamed, 13> kRenamed{{
    {"RectTransform", "Rect"},
    {"CanvasGroup", "Group"},
    {"ParticleSystem", "Particles"},
    {"AudioSource", "SoundSource"},
    {"sizeDelta", "size"},
    {"anchoredPosition", "offset"},
    {"raycastTarget", "takesPointer"},
    {"blocksRaycasts", "takesPointer"},
    {"sortingOrder", "drawOrder"},
    {"sortingLayer", "drawLayer"},
    {"playOnAwake", "playOnCreate"},
    {"rateOverTime", "rate"},
    {"orthographicSize", "halfHeight"},
}};
}  // namespace

std::span<const Renamed> OldWords() {
    return kRenamed;
}

std::string_view NewWord(std::string_view word) {
    // The match is exact and case-sensitive: "sizeDelta" gives "size", "sizedelta" gives nothing.
    for (auto& [old, now] : kRenamed)
        if (old == word) return now;
    return {};
}

std::string RenamedMessage(std::string_view word) {
    std::string_view now = NewWord(word);
    // Empty means not found, so no row may have an empty new word.
    if (now.empty()) return {};
    return "'" + std::string(word) + "' is now '" + std::string(now) + "'";
}

}  // namespace sw::registry
