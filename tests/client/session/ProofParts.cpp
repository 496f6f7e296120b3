/*
 * Takes a compact proof apart with a decoder independent of the code under test. The proof is
 * split at its dots, the middle part is decoded from unpadded base64url, and that part is parsed
 * as a JSON object. proofURL then reads the "htu" text from the result. No signature is checked.
 */
#include "tests/client/session/ProofParts.hpp"

#include "platform/json/Parse.hpp"

#include <stdexcept>

std::vector<std::string> proofParts(const std::string& proof) {
    std::vector<std::string> found;
    std::size_t start = 0;
    // Empty parts are kept, so "a..b" gives three parts and text without a dot gives one.
    for (std::size_t dot; (dot = proof.find('.', start)) != std::string::npos; start = dot + 1) {
        found.push_back(proof.substr(start, dot - start));
    }
    found.push_back(proof.substr(start));
    return found;
}

std::string base64urlDecoded(std::string_view text) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const auto value = alphabet.find(c);
        if (value == std::string_view::npos) {
            throw std::invalid_argument("not base64url");
        }
        // Six bits go in per character, and a byte comes out whenever eight are held. For example,
        // "TQ" gives 19 then 16, so the buffer is 1232 with 12 bits, and 1232 >> 4 = 77 ('M') is
        // emitted. The four leftover bits are dropped, and '=' padding throws because it is not in
        // the alphabet.
        buffer = (buffer << 6U) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> static_cast<unsigned>(bits)) & 0xFFU));
        }
    }
    return bytes;
}

Json::Object proofClaims(const std::string& proof) {
    // at(1) throws std::out_of_range when the proof has no dot.
    const Json::Value claims = Json::parse(base64urlDecoded(proofParts(proof).at(1)));
    const Json::Object* object = claims.ifObject();
    if (object == nullptr) {
        throw std::invalid_argument("claims are no object");
    }
    return *object;
}

std::string proofURL(const std::string& proof) {
    const Json::Object claims = proofClaims(proof);
    const Json::Value* htu = claims.find("htu");
    const Json::Text* text = htu != nullptr ? htu->ifString() : nullptr;
    if (text == nullptr) {
        throw std::invalid_argument("no htu text");
    }
    return text->str();
}
