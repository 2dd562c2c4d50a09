#ifndef BENCHTAGMODELS_H
#define BENCHTAGMODELS_H

// A large project's channels and tags, added through the model holder as a
// project load adds them: `tags` tags spread evenly over `channels` channels,
// tag t with id t and the name `name(t)` ("Tag<t>" unless given).

#include <QString>

#include "tagchannelitemmodel.h"

inline QString plainTagName(int t)
{
    return QStringLiteral("Tag%1").arg(t);
}

inline void addProjectTags(TagChannelItemModel *models, int channels, int tags,
                           QString (*name)(int) = plainTagName)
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
        tag.Name = name(t);
        tag.Kanal_Id = t / (tags / channels);
        models->addTag(tag);
    }
}

// The benchmarks' large project: 1000 channels, 64,000 tags, built once.
const int kLargeProjectChannels = 1000;
const int kLargeProjectTags = 64000;

inline TagChannelItemModel &largeProjectModels()
{
    static TagChannelItemModel *m = [] {
        auto *models = new TagChannelItemModel;
        addProjectTags(models, kLargeProjectChannels, kLargeProjectTags);
        return models;
    }();
    return *m;
}

#endif
