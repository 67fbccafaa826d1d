#pragma once

#include <QByteArray>
#include <QList>

namespace testkit {

class ScriptedPeer;

// The scripted peer's room voice on its room link. It acknowledges every
// voice body that asks for it, with its own seat and the body's check id,
// and keeps what it hears. Speaking sends a header pack that asks for an
// acknowledgement; the audio packs follow once one comes.
class PeerVoice {
public:
    // `packs`: the header pack, then audio packs (as VoicePacks makes them).
    // The peer must have entered its room.
    PeerVoice(ScriptedPeer& peer, QList<QByteArray> packs);
    ~PeerVoice();
    PeerVoice(const PeerVoice&) = delete;
    PeerVoice& operator=(const PeerVoice&) = delete;

    void Speak();

    // While false, nothing is acknowledged (a listener that does not answer).
    bool acknowledge = true;

    // The bodies of the 110 messages that reached the peer, and that it sent.
    const QList<QByteArray>& Heard() const { return heard_; }
    const QList<QByteArray>& Said() const { return said_; }
    // The acknowledgements that released its header.
    int Acknowledgements() const { return acknowledgements_; }

private:
    void Arrive(int cmdType, const QByteArray& body);
    void Send(uint8_t frameType, int16_t checkId, const QByteArray& data);

    ScriptedPeer& peer_;
    QList<QByteArray> packs_;
    int seat_ = 0;
    bool waiting_ = false;
    int acknowledgements_ = 0;
    QList<QByteArray> heard_;
    QList<QByteArray> said_;
};

}  // namespace testkit
