#pragma once

class CChannelList;
class CReserveList;
class ChannelTabList;

// Rebuilds the favourite tab's strip: one tab per filter in list order that is enabled, a
// favourite filter, not an ignore filter and not kept without a tab, named after the filter and
// keyed by its index; then binds the strip to the channel list (when given).
void RebuildFilterTabs(ChannelTabList& filterTabs, const CReserveList& filters, CChannelList* list);
