// Strict parsing and decoding of each record the service sends. Whatever is accepted survives a
// round trip through encoding unchanged.

#include "client/contract/Components.hpp"
#include "client/session/ClientFailure.hpp"
#include "client/session/ContractDateTranscoder.hpp"
#include "fuzz/support/CaseSelection.hpp"
#include "fuzz/support/RecordRoundTrip.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

namespace Schemas = Components::Schemas;

// Decodes the body as one record type. Input that Json::decode rejects with DecodingError, or that
// the transcoder rejects with ClientFailure, is dropped quietly. Only a record that decoded is
// held to the round-trip law.
template <class Record>
void readRecord(std::string_view body) {
    // The same transcoder serves this decode and the round trip, so both read date-times alike.
    const ContractDateTranscoder dates;
    Record record;
    try {
        record = Json::decode<Record>(Json::parse(body), &dates);
    } catch (const Json::DecodingError&) {
        return;
    } catch (const ClientFailure&) {
        return;  // a date-time the transcoder refuses
    }
    Fuzz::requireRecordRoundTrip(record, dates);
}

constexpr std::array<std::string_view, 9> recordNames{
    "Portfolios", "Overview",      "HoldingDetail",   "Trades",  "Payouts",
    "DataStatus", "EnrolResponse", "SessionResponse", "Problem",
};
// Holds the readers in the order of recordNames, because the index selectCase returns from that
// list is used here to pick the reader.
constexpr std::array<void (*)(std::string_view), recordNames.size()> readers{
    readRecord<Schemas::Portfolios>,    readRecord<Schemas::Overview>,        readRecord<Schemas::HoldingDetail>,
    readRecord<Schemas::Trades>,        readRecord<Schemas::Payouts>,         readRecord<Schemas::DataStatus>,
    readRecord<Schemas::EnrolResponse>, readRecord<Schemas::SessionResponse>, readRecord<Schemas::Problem>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // For example, "Trades\n{...}" selects index 3 with the text after the newline. A first line
    // that names no record picks by its first byte modulo 9.
    const auto selected = Fuzz::selectCase(std::string_view(reinterpret_cast<const char*>(data), size), recordNames);
    readers[selected.index](selected.content);
    // libFuzzer expects 0 here; a broken law aborts instead of returning.
    return 0;
}
