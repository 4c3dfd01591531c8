/*
 * Feeds one trace writer from two kinds of source. Settings writes, opened URLs, network events
 * and log lines arrive through callbacks, while audio events and host messages are collected by
 * flushPolled(). The callbacks and write() flush first, so whatever was waiting lands in the trace
 * ahead of the new event. The callbacks hold this object's address, so the destructor unregisters
 * them.
 */
#include "trace_sources.h"

#include <cstdio>
#include <variant>

#include "in_process_host.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/net/net_observer.h"
#include "stage/platform/log.h"
#include "stage/platform/url_opener.h"
#include "stage/storage/settings.h"

namespace vcplay {

namespace {

double now() { return stage::Director::getInstance()->getTotalTime(); }
std::uint64_t frameNow() { return stage::Director::getInstance()->getFrameCount(); }

// A failed transfer's byte count depends on where it was cut: only a whole answer's is traced.
std::vector<TraceField> httpFields(const stage::NetEvent& e) {
    using Phase = stage::NetEvent::Phase;
    using Kind = stage::NetEvent::Kind;
    const char* phase = e.phase == Phase::Request ? "request" : e.phase == Phase::Answer ? "answer" : "dropped";
    const char* kind = e.kind == Kind::Get ? "get" : e.kind == Kind::Post ? "post" : "download";
    std::vector<TraceField> fields{{"phase", std::string(phase)}, {"kind", std::string(kind)}};
    if (!e.tag.empty()) fields.push_back({"tag", e.tag});
    fields.push_back({"url", e.url});
    // Requests and dropped transfers stop at the URL; an answer adds its status and then either
    // the byte count or the error, not both.
    if (e.phase == Phase::Answer) {
        fields.push_back({"status", static_cast<long long>(e.status)});
        if (e.error.empty())
            fields.push_back({"bytes", static_cast<long long>(e.bytes)});
        else
            fields.push_back({"error", e.error});
    }
    return fields;
}

}  // namespace

TraceSources::TraceSources(TraceWriter& writer, bool echoUrl)
    : writer_(writer), mainThread_(std::this_thread::get_id()) {
    // Starting at the current size leaves sounds recorded before this object existed out of the
    // trace.
    audioSeen_ = stage::AudioEngine::getInstance()->events().size();
    stage::Settings::getInstance()->setWriteObserver([this](const std::string& key, const stage::Settings::Value& v) {
        flushPolled();
        // The false is a placeholder that one of the branches below replaces; int is widened to
        // long long, the integer type used for the other trace fields.
        TraceField value{"value", false};
        if (auto* b = std::get_if<bool>(&v))
            value.value = *b;
        else if (auto* i = std::get_if<int>(&v))
            value.value = static_cast<long long>(*i);
        else
            value.value = std::get<std::string>(v);
        writeNow(now(), "setting", {{"key", key}, value});
    });
    stage::UrlOpener::setHook([this, echoUrl](const std::string& url) {
        flushPolled();
        writeNow(now(), "url", {{"url", url}});
        if (echoUrl) std::printf("open URL: %s\n", url.c_str());
        return true;
    });
    stage::setNetObserver([this](const stage::NetEvent& e) {
        flushPolled();
        writeNow(now(), "http", httpFields(e));
    });
    sinkId_ = stage::Log::addSink([this](const stage::LogLine& line) {
        // Lines logged on a thread other than the constructing one are left out of the trace;
        // going on would touch audioSeen_ and the writer from two threads without a lock.
        if (std::this_thread::get_id() != mainThread_) return;
        flushPolled();
        std::vector<TraceField> fields;
        if (!line.tag.empty()) fields.push_back({"tag", line.tag});
        fields.push_back({"line", line.text});
        // Info lines, the game's own, say nothing more.
        if (line.level != stage::LogLevel::Info)
            fields.push_back({"level", std::string(stage::logLevelName(line.level))});
        writeNow(now(), "log", fields);
    });
}

TraceSources::~TraceSources() {
    // Flushing comes first so that sounds and messages still waiting are written before the
    // sources are let go.
    flushPolled();
    stage::Log::removeSink(sinkId_);
    stage::setNetObserver(nullptr);
    stage::UrlOpener::setHook(nullptr);
    stage::Settings::getInstance()->setWriteObserver(nullptr);
}

void TraceSources::flushPolled() {
    const auto& events = stage::AudioEngine::getInstance()->events();
    // With 5 events seen, a record cleared and refilled with 2 is shorter than the count, so
    // reading restarts at 0 and both are written.
    if (events.size() < audioSeen_) audioSeen_ = 0;  // someone cleared the record
    for (; audioSeen_ < events.size(); ++audioSeen_) {
        const stage::AudioEvent& e = events[audioSeen_];
        std::vector<TraceField> fields{{"call", e.call}};
        if (!e.file.empty()) fields.push_back({"file", e.file});
        if (e.call == "playBackgroundMusic" || e.call == "playEffect") fields.push_back({"loop", e.loop});
        if (e.call == "setBackgroundMusicVolume" || e.call == "playEffect")
            fields.push_back({"value", double(e.value)});
        if (e.id) fields.push_back({"id", static_cast<long long>(e.id)});
        // A sound keeps the time it was recorded at, but the frame number added by writeNow() is
        // the one current at the flush.
        writeNow(e.time, "audio", fields);
    }
    for (const HostMessage& m : takeHostMessages())
        writeNow(now(), m.toHost ? "host_out" : "host_in", {{"message", m.json}});
}

void TraceSources::write(const std::string& event, const std::vector<TraceField>& fields) {
    flushPolled();
    writeNow(now(), event, fields);
}

// Does not flush, which lets flushPolled() call it without recursing.
void TraceSources::writeNow(double time, const std::string& event, const std::vector<TraceField>& fields) {
    writer_.write(time, frameNow(), event, fields);
}

}  // namespace vcplay
