#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/Spawn.h"

// The command-line templates of players and tools: $-codes for a channel's texts, its YP and
// filter names, and addresses on the local PeerCast node.

// Expands the template for one channel. fields are the 20 texts in index.txt order (fewer
// fail); nodeAddress is the PeerCast node as configured ("localhost:7144"). Every channel value
// is inserted with '"' replaced by U+201D. Node addresses built from channel data leave out an
// invalid ID (the code gives nothing), an invalid stream type and a TIP that is not host:port.
// On failure the output is untouched.
bool ExpandCommandTemplate(std::wstring_view templ, std::wstring& output,
                           std::span<const std::wstring> fields, std::wstring_view nodeAddress,
                           std::wstring_view filterName, std::wstring_view ypName,
                           std::wstring_view ypUrl);

// The argument vector for starting a program: the template is split into words by the Windows
// command-line rules first, then each word is expanded, so no channel text can add, split or
// merge arguments. An unquoted word that expands to nothing gives no argument, as on Windows;
// a quoted one gives an empty argument.
std::optional<std::vector<std::wstring>> ExpandCommandArguments(
    std::wstring_view templ, std::span<const std::wstring> fields, std::wstring_view nodeAddress,
    std::wstring_view filterName, std::wstring_view ypName, std::wstring_view ypUrl);

// What starting a player or tool runs: the program and the expanded argument vector, in UTF-8,
// with the given working folder. Hand it to qvl::process::SpawnDetached.
std::optional<qvl::process::SpawnRequest> MakeLaunchRequest(
    std::wstring_view program, std::wstring_view templ, std::span<const std::wstring> fields,
    std::wstring_view nodeAddress, std::wstring_view filterName, std::wstring_view ypName,
    std::wstring_view ypUrl, const std::filesystem::path& workingFolder);

// host:port with the host resolved to a dotted IPv4 address; false when the text has no
// ":port", an empty host, or the host does not resolve.
bool ResolveHostPort(std::wstring_view hostAndPort, std::wstring& output);

// The first IPv4 address of the host as dotted text.
bool ResolveIPv4Address(std::wstring_view host, std::wstring& output);

// Folds to half-width and lower case in place; the length written, 0 (unchanged) for an empty
// text.
std::size_t ToHalfWidthLower(std::wstring& text);

// The text with every '"' replaced by U+201D.
std::wstring ReplaceDoubleQuotes(std::wstring_view text);
