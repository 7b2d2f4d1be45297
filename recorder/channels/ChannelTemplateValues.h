#pragma once

#include "recorder/channels/ChannelList.h"
#include "recorder/channels/LineTemplate.h"

// The values a list-line template reads from one channel; they point into the item, which must
// outlive them.
LineTemplateValues ChannelTemplateValues(const CChannelList::CItem& channel);
