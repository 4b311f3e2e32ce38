#include <gtest/gtest.h>

#include "publish/MqttNames.h"
#include "publish/PublisherSettings.h"

namespace pelorane::publish {
namespace {

TEST(MqttNames, APrefixMustMakeTopicsABrokerTakes) {
    // "availability" is the longest topic after a prefix that ends in '/'.
    const std::size_t longest = 65535 - std::string("availability").size();
    const struct {
        std::string prefix;
        std::string reason;  // empty: taken
    } cases[] = {
        {"", ""},
        {"pv/roof", ""},
        {"pv/roof/", ""},
        {"solar/äußeres Dach/", ""},
        {std::string(longest - 1, 'a') + "/", ""},
        {std::string(longest, 'a') + "/", "it makes topics of 65536 bytes; MQTT allows 65535"},
        {std::string(70000, 'a'), "it makes topics of 70013 bytes"},
        {"pv+roof/", "it holds '+' or '#'"},
        {"pv/#", "it holds '+' or '#'"},
        {std::string("pv\0roof", 7), "it holds a NUL character"},
        {"pv\xff/", "it is not valid UTF-8"},
        {"pv\x01/", "it is not valid UTF-8 text, or it holds control characters"},
        {"$SYS/pv/", "topics beginning with '$' belong to the broker"},
    };
    for (const auto& c : cases) {
        const std::string problem = TopicPrefixProblem(c.prefix);
        SCOPED_TRACE(c.prefix.substr(0, 40) + ": " + problem);
        if (c.reason.empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_EQ(problem.rfind("The MQTT topic prefix \"", 0), 0u);
            EXPECT_NE(problem.find(c.reason), std::string::npos);
            // A long prefix is shown by its start.
            EXPECT_LT(problem.size(), 200u);
        }
    }
}

TEST(MqttNames, AClientIdIsNonEmptyUtf8WithinTheProtocolsLength) {
    EXPECT_EQ(ClientIdProblem("pelorane-123456789012"), "");
    EXPECT_NE(ClientIdProblem("").find("it is empty"), std::string::npos);
    EXPECT_NE(ClientIdProblem(std::string(65536, 'a')).find("MQTT allows 65535"),
              std::string::npos);
    EXPECT_NE(ClientIdProblem("pelorane-\xc3").find("UTF-8"), std::string::npos);
}

// Whether it comes from the command line, the saved settings or the dialog, a prefix no
// topic can begin with starts no publisher.
TEST(MqttNames, APublisherWithAnImpossiblePrefixIsRefusedWithItsReason) {
    const PublisherChoice choice =
        ChoosePublisher({"mqtt://broker", "", "", "pv+roof/", 64}, nullptr);
    EXPECT_FALSE(choice.settings);
    EXPECT_EQ(choice.error,
              "The MQTT topic prefix \"pv+roof/\" cannot be used: it holds '+' or '#', which are "
              "wildcards of "
              "subscriptions, not parts of a topic");
}

}  // namespace
}  // namespace pelorane::publish
