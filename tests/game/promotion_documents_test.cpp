// The promotion documents as the game reads them, hostile ones included.
#include <gtest/gtest.h>

#include "host/PromotionDocuments.h"
#include "stage/platform/log.h"

namespace {

using Ids = std::array<std::string, 4>;

class PromotionDocuments : public ::testing::Test {
protected:
    // GoogleTest builds a fixture object for each test, so logging is silenced for that test alone
    // and restored by the destructor.
    PromotionDocuments() { stage::Log::setQuiet(true); }
    ~PromotionDocuments() override { stage::Log::setQuiet(false); }
};

// The text is cut at commas first, so in the third case the first field is "x<ids>y<ids>com.b.one"
// and what follows its last marker counts. Line breaks and spaces around an identifier are
// dropped. A refused or absent identifier leaves an empty string in its own place: among the
// hostile ones, com.a.three stays third.
TEST_F(PromotionDocuments, ExitDocumentsGiveFourAppsAndTheImage) {
    struct Case {
        const char* name;
        std::string text;
        Ids ids;
        std::string image;
    } cases[] = {
        {"as served",
         "<ids>com.a.one,com.a.two,com.a.three,com.a.four</ids><img>http://s/exit.png</img>",
         {"com.a.one", "com.a.two", "com.a.three", "com.a.four"},
         "http://s/exit.png"},
        {"on lines of their own",
         "<ids>\ncom.a.one,\n com.a.two,com.a.three,\ncom.a.four\n</ids>\n<img>exit.png</img>\n",
         {"com.a.one", "com.a.two", "com.a.three", "com.a.four"},
         "exit.png"},
        {"the last <ids> of the first field counts",
         "x<ids>y<ids>com.b.one,com.b.two,com.b.three,com.b.four</ids>",
         {"com.b.one", "com.b.two", "com.b.three", "com.b.four"},
         ""},
        {"no <img>: no address",
         "<ids>com.a.one,com.a.two,com.a.three,com.a.four</ids>",
         {"com.a.one", "com.a.two", "com.a.three", "com.a.four"},
         ""},
        {"<img> not closed: the rest",
         "<ids>com.a.one,com.a.two,com.a.three,com.a.four</ids><img>exit.png",
         {"com.a.one", "com.a.two", "com.a.three", "com.a.four"},
         "exit.png"},
        {"fewer fields", "<ids>com.a.one,com.a.two", {"com.a.one", "com.a.two", "", ""}, ""},
        {"hostile identifiers",
         "<ids>x;rm -rf,com.evil/../..,com.a.three,javascript:alert(1)</ids><img>e.png</img>",
         {"", "", "com.a.three", ""},
         "e.png"},
        {"empty", "", {"", "", "", ""}, ""},
    };
    // The trace puts the case's name into a failure message, as all cases share the same two
    // checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExitDocument doc = parseExitDocument(c.text);
        EXPECT_EQ(doc.appIds, c.ids);
        EXPECT_EQ(doc.imageUrl, c.image);
    }
}

TEST_F(PromotionDocuments, StartDocumentsAreReadByPosition) {
    // Nine fields parted by "|", the sixth holding four identifiers parted by commas. The line
    // break at the end must not become part of the last value.
    const StartDocument doc = parseStartDocument(
        "one=on|two=off|useCase=3|load=7|show=2|apps=com.a.one,com.a.two,com.a.three,com.a.four|"
        "thumb=http://s/new.png?size=2|promoted=com.a.five|picture=ad.png\n");
    EXPECT_TRUE(doc.switch1);
    EXPECT_FALSE(doc.switch2);
    EXPECT_EQ(doc.useCase, 3);
    EXPECT_EQ(doc.load, 7);
    EXPECT_EQ(doc.show, 2);
    EXPECT_EQ(doc.newAppIds, (Ids{"com.a.one", "com.a.two", "com.a.three", "com.a.four"}));
    EXPECT_EQ(doc.thumbnailUrl, "http://s/new.png?size=2");  // a value may hold "="
    EXPECT_EQ(doc.promotedAppId, "com.a.five");
    EXPECT_EQ(doc.promotionUrl, "ad.png");
    EXPECT_EQ(doc.fieldCount, 9);

    // Names are not compared; a field without "=" is its whole text.
    const StartDocument bare = parseStartDocument("on|x=on|1|2|3");
    EXPECT_TRUE(bare.switch1);
    EXPECT_TRUE(bare.switch2);
    // The fifth field, after 1 for the use case and 2 for load.
    EXPECT_EQ(bare.show, 3);
    // Fewer than nine fields leave the rest empty.
    EXPECT_EQ(bare.fieldCount, 5);
    EXPECT_EQ(bare.newAppIds, (Ids{"", "", "", ""}));
    EXPECT_EQ(bare.thumbnailUrl, "");
    EXPECT_EQ(bare.promotionUrl, "");
}

TEST_F(PromotionDocuments, OnlyWholeNumbersAndPackageNamesAreTaken) {
    struct Case {
        const char* value;
        // Empty when the text is not a whole number, which keeps a bad value apart from a real 0.
        std::optional<int> number;
    } numbers[] = {{"12", 12},
                   {" -4 ", -4},
                   {"+5", 5},
                   {"", std::nullopt},
                   {"abc", std::nullopt},
                   {"12abc", std::nullopt},
                   {"0x10", std::nullopt},
                   {"99999999999", std::nullopt}};
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.value);
        // The use case is the third field, so two switches have to come before it. Spaces around
        // the number and a sign are accepted; trailing letters, a hex prefix and a value too large
        // for an int give no number at all, not a partial or wrapped one.
        EXPECT_EQ(parseStartDocument(std::string("a=on|b=on|useCase=") + c.value).useCase, c.number);
    }

    // Each identifier is judged by itself: the first of the sixth field survives while the three
    // after it, one of them empty, turn into empty strings. The eighth field, the promoted app,
    // holds a path and is emptied too.
    const StartDocument hostile = parseStartDocument(
        "a=on|b=on|c=1|d=2|e=3|f=com.ok.one,x;rm -rf,,com.evil/../..|g=t.png|h=../../etc/passwd|i=p.png");
    EXPECT_EQ(hostile.newAppIds, (Ids{"com.ok.one", "", "", ""}));
    EXPECT_EQ(hostile.promotedAppId, "");

    // A name needs at least two parts joined by dots, each starting with a letter and going on
    // with letters, digits or underscores. The last two rows fix the length limit: 2 + 148 = 150
    // characters pass, 151 do not.
    struct Name {
        std::string id;
        bool valid;
    } names[] = {
        {"com.brightloom.Velvetcrest", true},
        {"a.b", true},
        {"com.x_1.y2", true},
        {"com", false},
        {"com.", false},
        {".com.a", false},
        {"com..a", false},
        {"com.1a", false},
        {"com._a", false},
        {"com.a-b", false},
        {"com.a b", false},
        {"com.é.a", false},
        {"com.evil/../..", false},
        {"x;rm -rf", false},
        {"a." + std::string(149, 'b'), false},
        {"a." + std::string(148, 'b'), true},
    };
    for (const Name& n : names) {
        SCOPED_TRACE(n.id);
        EXPECT_EQ(isValidPackageName(n.id), n.valid);
        // The store address comes from a valid name only; a refused one gives an empty string, not
        // an address with a bad identifier in it.
        EXPECT_EQ(storeAddress(n.id), n.valid ? "market://details?id=" + n.id : "");
    }
}

TEST_F(PromotionDocuments, FieldsSplitAtEverySeparator) {
    // A separator at the end opens one more, empty field, and empty text is one empty field, not
    // none. Fields are read by position, so these empties keep later ones in place.
    EXPECT_EQ(splitFields("a,b,", ','), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(splitFields("", '|'), (std::vector<std::string>{""}));
    // Only the first "=" parts name from value, which lets addresses with a query string through
    // whole.
    EXPECT_EQ(fieldValue("name=a=b"), "a=b");
    EXPECT_EQ(fieldValue("whole"), "whole");
}

}  // namespace
