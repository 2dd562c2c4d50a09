#ifndef BENCHTAGMODEL_H
#define BENCHTAGMODEL_H

// The large project of the editor and model benchmarks: `channels` channels
// with `tags` tags spread evenly over them, filled through the holder as a
// project load fills it.

#include "tagchannelitemmodel.h"

#include <functional>

namespace bench {

inline void fillChannelsAndTags(TagChannelItemModel *models, int channels, int tags,
                                const std::function<QString(int)> &tagName)
{
    for (int c = 0; c < channels; ++c) {
        pKanalDef_t ch;
        ch.Id = c;
        ch.Name = QStringLiteral("Channel%1").arg(c);
        models->addChannel(ch);
    }
    for (int t = 0; t < tags; ++t) {
        pEtiketDef_t tag;
        tag.Id = t;
        tag.Name = tagName(t);
        tag.Kanal_Id = t / (tags / channels);
        models->addTag(tag);
    }
}

} // namespace bench

#endif
