#include "stage/net/downloader.h"

namespace stage {

struct Downloader::Worker {};

std::shared_ptr<Downloader> Downloader::create() { return std::shared_ptr<Downloader>(new Downloader()); }
Downloader::Downloader() = default;
Downloader::~Downloader() = default;
void Downloader::setConnectionTimeout(double seconds) { connectTimeout_ = seconds; }
void Downloader::batchDownloadAsync(const std::vector<DownloadUnit>& units, const std::string& batchTag) {}

}  // namespace stage
