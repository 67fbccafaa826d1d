#pragma once

#include <QList>
#include <QStringList>

namespace testkit {

// One message as text fields, in the order of its field table.
struct SampleMessage {
    int cmdType = 0;
    QStringList fields;
};

// What the platform sends on the game link: every type with a receive table,
// each layout of a type whose table follows a code, and counted groups with
// more than one entry.
const QList<SampleMessage>& GameLinkReplySamples();

// What a client sends on the game link: every type with a send table, with
// and without repeated options.
const QList<SampleMessage>& GameLinkRequestSamples();

}  // namespace testkit
