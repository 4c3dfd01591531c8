#pragma once
// Fetches the two promotion documents from the promotion server, keeps their
// text in the settings store, takes the interstitial timing from the start
// document and downloads the three images they name into the writable
// folder, recording where they are and whether they are complete. The exit
// dialog and the main-menu overlay read what it stored (docs/promotion.md).
//
// One object for the process (instance()); main thread only. Without a
// promotion server (host/PromotionServer.h) nothing is requested.
//
// Stored keys: "rulesExitMetaResponce", "rulesMetaResponce" (the documents'
// text, or "NULL"), "exitImagePath", "adImagePath", "newImagePath",
// "downloadExitImageComplete", "downloadAdImageComplete",
// "downloadThumbImageComplete", "laodingImages", "useCase", "load", "show".

#include <memory>
#include <string>
#include <vector>

#include "host/PromotionDocuments.h"
#include "stage/net/downloader.h"
#include "stage/net/http_client.h"
#include "stage/render/png_check.h"

class Promotion : public std::enable_shared_from_this<Promotion> {
public:
    // Every document request: the Part's connection time-out, and the same for
    // a server that connects but sends nothing; then a bound on the whole exchange.
    static constexpr double kConnectTimeout = 4;
    static constexpr double kTotalTimeout = 10;
    static constexpr std::size_t kMaxDocumentBytes = 64 << 10;
    // Every image: checked as a PNG the texture loader takes within these.
    static constexpr double kImageTotalTimeout = 30;
    static constexpr stage::PngLimits kImageLimits{2048, 4 << 20};

    // Made on first use; lives until destroyInstance (the app's end).
    static Promotion* instance();
    static void destroyInstance();

    // Starts the document requests that are still needed and returns at once.
    void callForLinks();

    // Another request for a document, answered to `handler` (the exit
    // dialog's and the overlay's re-requests): tag "Get Response", the same
    // time-outs and cap. False, with nothing sent, while no server is set.
    // The handler's owner must outlive it or check that it still lives.
    static bool requestExitDocument(stage::HttpRequest::Callback handler);
    static bool requestStartDocument(stage::HttpRequest::Callback handler);

    // The exit document arrived (or failed).
    void onHttpRequestCompleted(stage::HttpClient* client, stage::HttpResponse* response);
    // The start document arrived (or failed).
    void onHttpRequestCompleted2(stage::HttpClient* client, stage::HttpResponse* response);

    // One image each: the exit one while none is running or done.
    void downLoadImageExit();
    void downLoadImagePro();
    void downLoadImageThumb();
    // Downloads urls[i] to the writable folder as names[i], as one batch.
    void downloadImageFromUrl(const std::vector<std::string>& urls, const std::vector<std::string>& names,
                              const std::string& tag);

    void successCallback(const stage::DownloadTask& task);
    void errorCallback(const stage::DownloadError& error);

    // What the last documents said (addresses as written).
    const ExitDocument& exitDocument() const { return exit_; }
    const StartDocument& startDocument() const { return start_; }
    // Download notifications received, successes and errors.
    int notificationCount() const { return notifications_; }

private:
    Promotion() = default;
    void makeDownloader();
    static bool requestDocument(const std::string& url, stage::HttpRequest::Callback handler);
    // An image address of a document, read against the document's own address.
    static std::string imageAddress(const std::string& documentUrl, const std::string& written);

    std::shared_ptr<stage::Downloader> downloader_;
    ExitDocument exit_;
    StartDocument start_;
    std::string exitImageUrl_, thumbnailUrl_, promotionUrl_;  // resolved
    bool exitImageStarted_ = false;
    bool toldNoServer_ = false;
    int notifications_ = 0;
};
