/*
 * Checks the text TraceWriter makes of an event, both through write, which appends lines to a
 * captured string, and through format, which returns a single line. The first test compares the
 * exact bytes and then parses them with Jansson, so an escaping mistake shows up in two ways. The
 * second covers the replacement of folder paths by aliases.
 */
#include "trace_writer.h"

#include <gtest/gtest.h>
#include <jansson.h>

using vcplay::TraceField;
using vcplay::TraceWriter;

TEST(TraceWriter, WritesOneJsonObjectPerLineWithTimeFrameAndEventFirst) {
    TraceWriter w;
    std::string out;
    w.captureToString(&out);
    // The time is 37/30 = 1.2333 s and is written with three decimals. The other values keep their
    // JSON types, so false and 12 appear without quotes.
    w.write(1.0 / 30 * 37, 37, "audio",
            {{"call", std::string("playEffect")},
             {"file", std::string("sounds/a\"b\\c\n.mp3")},
             {"loop", false},
             {"gain", 0.5},
             {"id", 12LL}});
    w.write(0, 0, "log", {{"line", std::string("tab\tand \x01 control")}});
    EXPECT_EQ(out,
              "{\"t\":1.233,\"frame\":37,\"event\":\"audio\",\"call\":\"playEffect\","
              "\"file\":\"sounds/a\\\"b\\\\c\\n.mp3\",\"loop\":false,\"gain\":0.5,\"id\":12}\n"
              "{\"t\":0.000,\"frame\":0,\"event\":\"log\",\"line\":\"tab\\tand \\u0001 control\"}\n");
    // Every line is valid JSON that reads back to the same strings.
    std::size_t start = 0;
    // Splitting at raw newlines works only because a newline inside a value is written as an
    // escape; a raw one would cut an object in two and fail the parse.
    for (std::size_t nl = out.find('\n'); nl != std::string::npos; start = nl + 1, nl = out.find('\n', start)) {
        json_error_t err;
        json_t* j = json_loadb(out.data() + start, nl - start, 0, &err);
        ASSERT_NE(j, nullptr) << err.text;
        json_decref(j);
    }
    json_t* j = json_loadb(out.data(), out.find('\n'), 0, nullptr);
    // The string belongs to the parsed object, so it is compared before the object is released.
    EXPECT_STREQ(json_string_value(json_object_get(j, "file")), "sounds/a\"b\\c\n.mp3");
    json_decref(j);
    EXPECT_EQ(w.linesWritten(), 2u);
}

// An alias replaces each occurrence of its folder, also in the middle of a longer text: the first
// folder appears twice in the line and both are changed. Folder and alias both end in a slash, so
// the rest of the path follows on unbroken.
TEST(TraceWriter, WritesTheRunsFoldersUnderStableNames) {
    TraceWriter w;
    w.addPathAlias("/tmp/velvetcrest-play-AbC123/", "<writable>/");
    w.addPathAlias("/home/x/build/pack/", "<pack>/");
    std::string line =
        w.format(0, 0, "log",
                 {{"line", std::string("capture /tmp/velvetcrest-play-AbC123/GalleryImageName.png and "
                                       "/tmp/velvetcrest-play-AbC123/x; missing /home/x/build/pack/scenes/a.csb")}});
    EXPECT_EQ(line,
              "{\"t\":0.000,\"frame\":0,\"event\":\"log\",\"line\":\"capture <writable>/GalleryImageName.png and "
              "<writable>/x; missing <pack>/scenes/a.csb\"}");
}
