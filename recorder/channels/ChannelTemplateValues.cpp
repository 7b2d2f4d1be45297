/*
 * Copies one channel's fields one by one into the values of a line template, with nothing computed
 * or filtered, so a new template value needs its own assignment here.
 */
#include "recorder/channels/ChannelTemplateValues.h"

LineTemplateValues ChannelTemplateValues(const CChannelList::CItem& channel) {
  LineTemplateValues values;
  values.texts = channel.texts;
  values.listeners = channel.listeners;
  values.relays = channel.relays;
  values.bitrate = channel.bitrate;
  values.uptimeMinutes = channel.uptimeMinutes;
  values.filterName = channel.filterName;
  values.ypName = channel.ypName;
  values.ypUrl = channel.ypUrl;
  return values;
}
