/*
 * Fetches two promotion documents, stores their text in the settings and downloads the images they
 * name into the writable folder. callForLinks() starts the requests, each completion handler
 * parses its document and starts its downloads, and successCallback() or errorCallback() records
 * the outcome by batch tag. The settings flags are the shared state: they tell other code which
 * images are ready and decide which document callForLinks() asks for again. Callbacks capture the
 * single instance weakly, so it has to be owned by the shared pointer that instance() sets up.
 */
#include "host/Promotion.h"

#include "host/PromotionServer.h"
#include "stage/io/file_utils.h"
#include "stage/net/url.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

namespace {

std::shared_ptr<Promotion>& shared() {
    static std::shared_ptr<Promotion> p;
    return p;
}

// The literal text "NULL", stored in place of a document whose image could not be downloaded.
constexpr const char* kNull = "NULL";
constexpr const char* kExitImage = "exitImage.png";
constexpr const char* kPromotionImage = "adImage.png";
constexpr const char* kThumbImage = "newImage.png";
// The tags tie a finished download to its image: both callbacks compare batchTag with them, so
// each image needs its own.
constexpr const char* kExitTag = "exitLoader";
constexpr const char* kPromotionTag = "promotionLoader";
constexpr const char* kThumbTag = "thumbLoader";

stage::Settings& settings() { return *stage::Settings::getInstance(); }

// A document counts when it came whole with status 200 and is text: the
// settings store keeps it as a string.
bool arrivedWhole(const stage::HttpResponse* response, const char* which) {
    if (!response) {
        stage::logWarning("promotion: the %s document did not come", which);
        return false;
    }
    // Both tests count: a transfer that succeeds with status 204, for instance, is still refused.
    if (!response->isSucceed() || response->getResponseCode() != 200) {
        stage::logWarning("promotion: the %s document did not come (status %ld)", which, response->getResponseCode());
        return false;
    }
    for (char c : response->getResponseData()) {
        if (c == '\0') {
            stage::logWarning("promotion: the %s document is not text; ignored", which);
            return false;
        }
    }
    return true;
}

}  // namespace

// Created on first use. The caller gets a plain pointer that it does not own and that dangles
// after destroyInstance().
Promotion* Promotion::instance() {
    if (!shared()) shared().reset(new Promotion());
    return shared().get();
}

// Requests still under way may answer later; their weak pointers no longer lock, so those answers
// are dropped. The next instance() call starts afresh.
void Promotion::destroyInstance() { shared().reset(); }

// False only means there was no address to ask. True means the request was sent; whether the
// document came is for the handler to find out.
bool Promotion::requestDocument(const std::string& url, stage::HttpRequest::Callback handler) {
    if (url.empty()) return false;
    stage::HttpRequest request;
    request.setRequestType(stage::HttpRequest::Type::Get);
    request.setUrl(url);
    request.setTag("Get Response");
    request.setConnectTimeout(kConnectTimeout);
    // The connect limit also serves as the stall limit, while the read timeout takes the separate
    // total limit.
    request.setStallTimeout(kConnectTimeout);
    request.setReadTimeout(kTotalTimeout);
    request.setMaxResponseBytes(kMaxDocumentBytes);
    request.setResponseCallback(std::move(handler));
    stage::HttpClient::getInstance()->send(request);
    return true;
}

bool Promotion::requestExitDocument(stage::HttpRequest::Callback handler) {
    return requestDocument(exitDocumentUrl(), std::move(handler));
}

bool Promotion::requestStartDocument(stage::HttpRequest::Callback handler) {
    return requestDocument(startDocumentUrl(), std::move(handler));
}

// Can be called repeatedly: each document is asked for only while its flags say that something is
// still missing.
void Promotion::callForLinks() {
    if (promotionServer().empty()) {
        // Logged once per instance, however often this is called.
        if (!toldNoServer_) stage::log("promotion: no promotion server is set; nothing is fetched");
        toldNoServer_ = true;
        return;
    }
    std::weak_ptr<Promotion> self = weak_from_this();
    if (!settings().getBoolForKey("downloadExitImageComplete", false)) {
        requestExitDocument([self](stage::HttpClient* client, stage::HttpResponse* response) {
            if (auto p = self.lock()) p->onHttpRequestCompleted(client, response);
        });
    }
    // The start document is skipped only when both flags are true. A finished promotion picture
    // with "laodingImages" false still leads to a new request. The key's spelling has to stay the
    // same wherever it is used, or the flag would read as its default.
    if (!(settings().getBoolForKey("downloadAdImageComplete", false) &&
          settings().getBoolForKey("laodingImages", false))) {
        requestStartDocument([self](stage::HttpClient* client, stage::HttpResponse* response) {
            if (auto p = self.lock()) p->onHttpRequestCompleted2(client, response);
        });
    }
}

// Resolves the address as written in a document against that document's own address. Empty stays
// empty, which the start document's handler reads as "no such image".
std::string Promotion::imageAddress(const std::string& documentUrl, const std::string& written) {
    if (written.empty()) return "";
    const std::string resolved = stage::resolveUrl(documentUrl, written);
    return resolved.empty() ? written : resolved;  // the downloader refuses what is not an address
}

void Promotion::onHttpRequestCompleted(stage::HttpClient*, stage::HttpResponse* response) {
    if (!arrivedWhole(response, "exit")) {
        // Clearing this flag makes the next callForLinks() ask for the start document too, even if
        // its picture is already complete.
        settings().setBoolForKey("laodingImages", false);
        return;
    }
    const std::string text = response->getResponseDataString();
    // The raw text is kept as it came, before parsing, and stays until a new document or a failed
    // exit image replaces it.
    settings().setStringForKey("rulesExitMetaResponce", text);
    exit_ = parseExitDocument(text);
    exitImageUrl_ = imageAddress(response->getHttpRequest()->getUrl(), exit_.imageUrl);
    downLoadImageExit();
}

void Promotion::onHttpRequestCompleted2(stage::HttpClient*, stage::HttpResponse* response) {
    if (!arrivedWhole(response, "start")) {
        settings().setBoolForKey("laodingImages", false);
        return;
    }
    const std::string text = response->getResponseDataString();
    settings().setStringForKey("rulesMetaResponce", text);
    start_ = parseStartDocument(text);
    // Only values the document carries are written: a missing one leaves the earlier setting in
    // place, while a 0 that is present is stored.
    if (start_.useCase) settings().setIntegerForKey("useCase", *start_.useCase);
    if (start_.load) settings().setIntegerForKey("load", *start_.load);
    if (start_.show) settings().setIntegerForKey("show", *start_.show);
    const std::string& documentUrl = response->getHttpRequest()->getUrl();
    thumbnailUrl_ = imageAddress(documentUrl, start_.thumbnailUrl);
    promotionUrl_ = imageAddress(documentUrl, start_.promotionUrl);
    // The two images are independent: either may be missing, and each downloads under its own tag.
    if (!thumbnailUrl_.empty()) downLoadImageThumb();
    if (!promotionUrl_.empty()) downLoadImagePro();
}

void Promotion::downLoadImageExit() {
    // One exit image at a time; after a failure the next exit document tries again.
    if (exitImageStarted_) return;
    // errorCallback() clears this again, but successCallback() leaves it set, so a later exit
    // document does not fetch an image that has already arrived.
    exitImageStarted_ = true;
    // Cleared before the download starts, so that an image from an earlier run is not taken for
    // the new one.
    settings().setBoolForKey("downloadExitImageComplete", false);
    // This path must equal the one downloadImageFromUrl() builds from the same folder and name,
    // since readers of the setting look for the file there.
    settings().setStringForKey("exitImagePath", stage::FileUtils::getInstance()->getWritablePath() + kExitImage);
    instance()->downloadImageFromUrl({exitImageUrl_}, {kExitImage}, kExitTag);
}

void Promotion::downLoadImagePro() {
    settings().setBoolForKey("downloadAdImageComplete", false);
    settings().setStringForKey("adImagePath", stage::FileUtils::getInstance()->getWritablePath() + kPromotionImage);
    instance()->downloadImageFromUrl({promotionUrl_}, {kPromotionImage}, kPromotionTag);
}

void Promotion::downLoadImageThumb() {
    settings().setBoolForKey("downloadThumbImageComplete", false);
    settings().setStringForKey("newImagePath", stage::FileUtils::getInstance()->getWritablePath() + kThumbImage);
    instance()->downloadImageFromUrl({thumbnailUrl_}, {kThumbImage}, kThumbTag);
}

// Sets up the one downloader that all three images share, so its limits and its PNG check apply to
// each of them.
void Promotion::makeDownloader() {
    downloader_ = stage::Downloader::create();
    downloader_->setStallTimeout(kConnectTimeout);
    downloader_->setTotalTimeout(kImageTotalTimeout);
    downloader_->setMaxBytes(kImageLimits.maxBytes);
    // On the worker thread, before the file takes its name.
    downloader_->setCheck([](const stage::DownloadTask&, const std::string& path, std::string& why) {
        return stage::checkPngFile(path, kImageLimits, why);
    });
    // The instance owns the downloader, so a strong pointer in these callbacks would form a cycle
    // and keep both alive for good.
    std::weak_ptr<Promotion> self = weak_from_this();
    downloader_->onSuccess = [self](const stage::DownloadTask& task) {
        if (auto p = self.lock()) p->successCallback(task);
    };
    downloader_->onError = [self](const stage::DownloadError& error) {
        if (auto p = self.lock()) p->errorCallback(error);
    };
}

// Pairs urls[i] with names[i] and ignores the surplus of the longer list. The address is also
// passed as the unit's third field.
void Promotion::downloadImageFromUrl(const std::vector<std::string>& urls, const std::vector<std::string>& names,
                                     const std::string& tag) {
    if (!downloader_) makeDownloader();
    // Set for each of the three images. Together with "downloadAdImageComplete" it lets
    // callForLinks() skip the start document.
    settings().setBoolForKey("laodingImages", true);
    const std::string folder = stage::FileUtils::getInstance()->getWritablePath();
    std::vector<stage::DownloadUnit> units;
    for (std::size_t i = 0; i < urls.size() && i < names.size(); ++i)
        units.push_back({urls[i], folder + names[i], urls[i]});
    downloader_->batchDownloadAsync(units, tag);
    downloader_->setConnectionTimeout(kConnectTimeout);
}

void Promotion::successCallback(const stage::DownloadTask& task) {
    // Goes up for each outcome, success or failure alike.
    ++notifications_;
    // Each image counts as downloaded once it is here and checked, so the
    // dialog and the overlay show it; the next launch resets them all.
    if (task.batchTag == kExitTag) settings().setBoolForKey("downloadExitImageComplete", true);
    if (task.batchTag == kPromotionTag) settings().setBoolForKey("downloadAdImageComplete", true);
    if (task.batchTag == kThumbTag) settings().setBoolForKey("downloadThumbImageComplete", true);
}

void Promotion::errorCallback(const stage::DownloadError& error) {
    ++notifications_;
    // What failed decides what is reset: the document that named the image.
    const std::string& tag = error.task.batchTag;
    if (tag == kExitTag) {
        stage::log("promotion: no exit image; the exit dialog shows no promoted apps");
        exitImageStarted_ = false;
        // Overwrites the stored text, so the exit document no longer counts as usable without its
        // image.
        settings().setStringForKey("rulesExitMetaResponce", kNull);
        settings().setBoolForKey("downloadExitImageComplete", false);
    } else if (tag == kPromotionTag) {
        stage::log("promotion: no promotion picture; the main menu shows none");
        settings().setStringForKey("rulesMetaResponce", kNull);
        settings().setBoolForKey("downloadAdImageComplete", false);
    } else if (tag == kThumbTag) {
        stage::log("promotion: no thumbnail sheet; the main menu shows none");
        // The start document's text is kept here, unlike in the promotion branch, because the
        // promotion picture it also names may be fine.
        settings().setBoolForKey("downloadThumbImageComplete", false);
    }
}
