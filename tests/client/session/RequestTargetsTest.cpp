#include "tests/client/session/ProofParts.hpp"
#include "tests/client/session/SessionFixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A read that takes one identifier in its path, with the target it must send ("{}" is where the
// identifier stands, as one segment).
struct IdentifiedRead {
    const char* name;
    std::string operationId;
    std::string body;
    std::function<void(AppSession&, const std::string&)> call;
    std::string target;
};

// An identifier and the one segment it must become.
struct Identifier {
    const char* name;
    std::string text;
    std::string segment;
};

void PrintTo(const IdentifiedRead& read, std::ostream* out) { *out << read.name; }
void PrintTo(const Identifier& identifier, std::ostream* out) { *out << identifier.name; }

class RequestTargets : public SessionFixture,
                       public testing::WithParamInterface<std::tuple<IdentifiedRead, Identifier>> {
protected:
    void SetUp() override { signInWith("acc-1", "ref-1"); }
};

// Neither the resolution of the proof's URL nor the transport's may take a "." or ".." away, nor
// may a "/" open another segment: the identifier always names the resource it was given for.
TEST_P(RequestTargets, HoldTheIdentifierAsExactlyOneSegment) {
    const auto& [read, identifier] = GetParam();
    transport->answer(read.operationId, ServiceAnswers::read(read.body));

    read.call(*session, identifier.text);

    const auto exchanges = transport->exchanges();
    ASSERT_EQ(exchanges.size(), 2U);
    const auto& request = exchanges[1].request;
    std::string target = read.target;
    target.replace(target.find("{}"), 2, identifier.segment);
    EXPECT_EQ(request.path, target);
    const auto proof = request.headerFields.value("DPoP");
    ASSERT_TRUE(proof);
    EXPECT_EQ(proofURL(*proof), "https://svc.example" + target);
}

// Built when the suite is registered, after the answers' own constants exist.
std::vector<IdentifiedRead> reads() {
    return {
        {"portfolio", "getPortfolio", ServiceAnswers::overviewBody("p1"),
         [](AppSession& s, const std::string& id) { (void)s.portfolio(id, {}); }, "/app/v1/portfolios/{}"},
        {"holdingsPortfolio", "getHolding", ServiceAnswers::holdingBody("h1"),
         [](AppSession& s, const std::string& id) { (void)s.holding("h1", id, {}); },
         "/app/v1/portfolios/{}/holdings/h1"},
        {"holding", "getHolding", ServiceAnswers::holdingBody("h1"),
         [](AppSession& s, const std::string& id) { (void)s.holding(id, "pf-growth", {}); },
         "/app/v1/portfolios/pf-growth/holdings/{}"},
        {"trades", "listTrades", ServiceAnswers::tradesBody("c3"),
         [](AppSession& s, const std::string& id) { (void)s.trades(id, std::nullopt, std::nullopt, {}); },
         "/app/v1/portfolios/{}/trades"},
        {"payouts", "listPayouts", ServiceAnswers::payoutsBody("c4"),
         [](AppSession& s, const std::string& id) { (void)s.payouts(id, std::nullopt, std::nullopt, {}); },
         "/app/v1/portfolios/{}/payouts"},
    };
}

// An empty identifier stays an empty segment: still one segment, which no resolution removes.
const Identifier identifiers[] = {
    {"dot", ".", "%2E"},       {"dotDot", "..", "%2E%2E"},     {"threeDots", "...", "..."},
    {"slash", "a/b", "a%2Fb"}, {"encodedDot", "%2e", "%252e"}, {"dotDotSlash", "../x", "..%2Fx"},
    {"empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, RequestTargets,
                         testing::Combine(testing::ValuesIn(reads()), testing::ValuesIn(identifiers)),
                         [](const testing::TestParamInfo<RequestTargets::ParamType>& given) {
                             return std::string(std::get<0>(given.param).name) + "_" + std::get<1>(given.param).name;
                         });

}  // namespace
