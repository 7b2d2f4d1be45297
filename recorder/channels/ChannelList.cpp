#include "recorder/channels/ChannelList.h"

CChannelList::CChannelList() = default;
CChannelList::~CChannelList() = default;
