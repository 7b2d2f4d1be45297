#pragma once

#include <string>

class QDBusConnection;

// Whether the tray's balloon body is read as markup. Qt on Linux hands balloons to the
// freedesktop notification server as they are when the tray goes over D-Bus (a status
// notifier host is registered); a server with "body-markup" then renders a markup subset, so
// outside texts must be escaped there. The XEmbed tray's own balloon shows plain text.
bool TrayBodyRendersMarkup(const QDBusConnection& bus);
// The same for the session bus, asked once per process (Qt picks its tray path once, too).
bool SessionTrayBodyRendersMarkup();
// "&", "<" and ">" as entities, so that a markup-reading server shows the text itself.
std::wstring EscapeTrayBody(const std::wstring& text);
