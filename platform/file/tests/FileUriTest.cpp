#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file/FileUri.h"

using qvl::file::FileUriPath;

TEST(FileUri, TheLocalPathsAFileManagerHandsOverAndTheAddressesThatNameNone) {
  struct Case {
    const char* uri;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///tmp/a.flv", "/tmp/a.flv"},
      {"FILE:///tmp/a.flv", "/tmp/a.flv"},
      {"file://localhost/tmp/a.flv", "/tmp/a.flv"},
      {"file://LocalHost/tmp/a.flv", "/tmp/a.flv"},
      {"file:/tmp/a.flv", "/tmp/a.flv"},
      // A Japanese name as GIO writes it, and a name in another encoding (Shift_JIS), byte for byte.
      {"file:///home/u/%E5%8B%95%E7%94%BB/%E9%8C%B2%E7%94%BB%201.flv", "/home/u/動画/録画 1.flv"},
      {"file:///tmp/%93%FA%96%7B.wmv", "/tmp/\x93\xfa\x96\x7b.wmv"},
      {"file:///tmp/a%23b%3Fc.flv", "/tmp/a#b?c.flv"},
      {"file:///tmp/a.flv#t=10", "/tmp/a.flv"},
      {"file:///tmp/a.flv?x=1", "/tmp/a.flv"},
      {"file:///tmp/%2e%2E/a.flv", "/tmp/../a.flv"},
      {"file:///", "/"},
      // Not a local file: another host, another scheme, a relative path, bad or cut escapes, a NUL.
      {"file://server/share/a.flv", std::nullopt},
      {"file://localhost.example/a.flv", std::nullopt},
      {"file://localhost", std::nullopt},
      {"file:tmp/a.flv", std::nullopt},
      {"file:", std::nullopt},
      {"http://localhost:7144/stream/0123.flv", std::nullopt},
      {"/tmp/a.flv", std::nullopt},
      {"files:///tmp/a.flv", std::nullopt},
      {"file:///tmp/a%zz.flv", std::nullopt},
      {"file:///tmp/a%4", std::nullopt},
      {"file:///tmp/a%", std::nullopt},
      {"file:///tmp/a%00.flv", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    const auto path = FileUriPath(c.uri);
    ASSERT_EQ(path.has_value(), c.path.has_value());
    if (path) {
      EXPECT_EQ(path->string(), *c.path);
    }
  }
}
