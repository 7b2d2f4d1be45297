#include "player/engine/AsyncSource.h"

#include <filesystem>

#include "platform/file/PathText.h"
#include "player/engine/ContainerDetection.h"

namespace dsp {

bool AsyncSource::create(qvl::media::FilterGraph* graph, const std::wstring& path) {
  if (graph == nullptr) return false;
  type = kContainerOther;
  auto reader = std::make_shared<qvl::media::AsyncFileSource>();
  if (!qvl::media::Succeeded(graph->AddFilter(reader, "Async Reader"))) return false;
  const std::filesystem::path file = qvl::file::ToPath(path);
  if (!qvl::media::Succeeded(reader->Load(file))) {
    graph->RemoveFilter(*reader);
    return false;
  }
  filter = reader;
  // A file that cannot be read for the check is still played, rendered generically.
  type = fileContainerType(file);
  return true;
}

}  // namespace dsp
