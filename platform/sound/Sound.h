#pragma once

#include <QString>

// Plays a wave file once, without waiting for its end. An empty path, or a file that is
// missing or cannot be played, plays nothing and reports nothing. The playing goes through
// a replaceable backend, so tests can see which file was asked for.
namespace sound {

class Backend {
public:
    virtual ~Backend() = default;
    virtual void play(const QString &path) = 0;
};

// nullptr puts the Qt Multimedia backend back; the caller keeps the backend alive.
void setBackend(Backend *backend);

void PlayWaveFile(const QString &path);

}  // namespace sound
