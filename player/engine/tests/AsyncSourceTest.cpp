/*
 * Drives AsyncSource::create against a real filter graph with a generated FLV, a file of another
 * kind and a missing path, then reads back the container type, the filter and what the graph
 * holds.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/file/PathText.h"
#include "platform/media/FilterGraph.h"
#include "player/engine/AsyncSource.h"
#include "player/engine/ContainerDetection.h"
#include "testing/main/TempDir.h"
#include "testing/media/FlvFixture.h"

namespace dsp {
namespace async_source_test {

TEST(AsyncSourceTest, CreatesTheReaderAndTellsTheContainer) {
  std::filesystem::path flv = qvl::testing::MakeFlv();
  ASSERT_FALSE(flv.empty());
  qvl::media::FilterGraph graph;
  AsyncSource source;
  EXPECT_FALSE(source.create(nullptr, qvl::file::FromPath(flv)));
  ASSERT_TRUE(source.create(&graph, qvl::file::FromPath(flv)));
  EXPECT_EQ(source.getType(), kContainerFlv);
  ASSERT_NE(source.getFilter(), nullptr);
  EXPECT_NE(graph.FindFilterByName("Async Reader"), nullptr);
  int value = 0;
  EXPECT_FALSE(source.getBitrate(value));
  EXPECT_FALSE(source.isTimeout());
}

TEST(AsyncSourceTest, OtherFilesAreRenderedGenerically) {
  qvl::testing::TempDir dir;
  std::filesystem::path file = dir.path() / "clip.bin";
  // The temporary stream closes at the end of this statement, so the bytes are on disk before
  // create opens the file.
  std::ofstream(file, std::ios::binary) << "RIFF....AVI ";
  qvl::media::FilterGraph graph;
  AsyncSource source;
  ASSERT_TRUE(source.create(&graph, qvl::file::FromPath(file)));
  EXPECT_EQ(source.getType(), kContainerOther);
}

TEST(AsyncSourceTest, MissingFileLeavesNothingInTheGraph) {
  qvl::testing::TempDir dir;
  qvl::media::FilterGraph graph;
  AsyncSource source;
  EXPECT_FALSE(source.create(&graph, qvl::file::FromPath(dir.path() / "missing.flv")));
  // A failed create must leave no half-added filter behind, in the graph or in the source.
  EXPECT_TRUE(graph.Filters().empty());
  EXPECT_EQ(source.getFilter(), nullptr);
}

}  // namespace
}  // namespace dsp
