/*
 * Records every input a Json::Hasher is fed as a Feed, in order, so a test can compare the whole
 * sequence with an expected vector. The defaulted equality gives the comparison, and the stream
 * operator lets gtest print both sides when they differ.
 */
#pragma once

#include "platform/json/Hasher.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace TestSupport {

// One input fed into a hasher, as the recording hasher keeps it.
struct Feed {
    enum class Kind { byte, integer, doubleBits, text };
    // number holds the byte, the integer or the double's bits; text is used only by text feeds.
    Kind kind;
    std::int64_t number = 0;
    std::string text;

    static Feed byte(std::uint8_t value) { return {Kind::byte, value, {}}; }
    static Feed integer(std::int64_t value) { return {Kind::integer, value, {}}; }
    // Bits with the top bit set become a negative number, and they print that way.
    static Feed doubleBits(std::uint64_t bits) { return {Kind::doubleBits, static_cast<std::int64_t>(bits), {}}; }
    // The trailing underscore keeps the factory's name apart from the `text` member.
    static Feed text_(std::string value) { return {Kind::text, 0, std::move(value)}; }

    // Compares kind, number and text, so two text feeds are equal only when their strings are.
    friend bool operator==(const Feed&, const Feed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Feed& feed) {
        switch (feed.kind) {
            case Kind::byte:
                return out << "byte(" << feed.number << ")";
            case Kind::integer:
                return out << "integer(" << feed.number << ")";
            case Kind::doubleBits:
                return out << "double(" << feed.number << ")";
            case Kind::text:
                return out << "text(\"" << feed.text << "\")";
        }
        // Reached only for a kind outside the enumeration.
        return out;
    }
};

// A hasher that keeps the exact sequence it was fed, to pin what a value feeds.
class RecordingHasher final : public Json::Hasher {
public:
    void feedByte(std::uint8_t byte) override { feeds.push_back(Feed::byte(byte)); }
    void feedInteger(std::int64_t integer) override { feeds.push_back(Feed::integer(integer)); }
    void feedDoubleBits(std::uint64_t bits) override { feeds.push_back(Feed::doubleBits(bits)); }
    void feedText(std::string_view text) override { feeds.push_back(Feed::text_(std::string(text))); }

    // Public and never cleared, so it holds every feed since construction.
    std::vector<Feed> feeds;
};

}  // namespace TestSupport
