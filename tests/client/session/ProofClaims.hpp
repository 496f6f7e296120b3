#pragma once

#include "platform/json/Parse.hpp"
#include "platform/json/Value.hpp"

#include <openssl/evp.h>

#include <string>

namespace ProofClaims {

// Base64url without padding, decoded by OpenSSL rather than by the code under test.
inline std::string base64urlDecoded(std::string text) {
    for (char& c : text) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    while (text.size() % 4 != 0) text += '=';
    std::string out(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(length));
    while (!out.empty() && out.back() == '\0') out.pop_back();  // the padding's zero bytes
    return out;
}

// The claims of a compact proof.
inline Json::Object of(const std::string& proof) {
    const std::size_t first = proof.find('.');
    const std::size_t second = proof.find('.', first + 1);
    return *Json::parse(base64urlDecoded(proof.substr(first + 1, second - first - 1))).ifObject();
}

}  // namespace ProofClaims
