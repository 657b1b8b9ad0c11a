#pragma once

// Spoken announcements in the Mandarin voice of espeak-ng. Each announcement
// is spoken on a short-lived thread of its own, so the user interface never
// waits; inside, one announcement is spoken at a time (espeak-ng is not
// thread-safe, and two announcements over each other cannot be understood).
//
// With the kit's test responder installed the speech is synthesised without
// a sound device and recorded by the responder.

#include <string>

// Speaks text synchronously: returns when it has been spoken. True when a
// voice was found and the text was handed to it. Without the voice the trace
// log gets "没有安装微软语音库!" and nothing is spoken.
bool SpeakText(const std::string& text);

// The routine of a speech thread: speaks its own copy of the text, returns 0.
int SpeakThreadProc(std::string text);

// Starts the speech thread of one announcement with a copy of text; an empty
// text starts none. The threads speak in the order they were started.
void StartSpeakThread(const std::string& text);

// Synthesises text into a 16-bit mono WAV file without a sound device. True
// when the file was written.
bool SpeakTextToWav(const std::string& text, const std::string& path);

// The espeak-ng voice (by default "cmn", Mandarin).
void SetSpeechVoice(const std::string& voice);

// Where a sound output would be found: the ALSA device folder with its
// playback devices ("pcmC0D0p"), the user's runtime folder with a PulseAudio
// or PipeWire socket, and the PULSE_SERVER variable.
struct SoundPlaces {
    std::string devFolder = "/dev/snd";
    std::string runtimeFolder; // $XDG_RUNTIME_DIR
    std::string pulseServer; // $PULSE_SERVER
    // The places of this machine and user.
    static SoundPlaces OfThisMachine();
};

// Whether a sound output is there to speak on.
bool SoundOutputFound(const SoundPlaces& places);
// The places the speech looks in; those of this machine unless set.
void SetSoundPlaces(const SoundPlaces& places);

// Speaks text on the sound device. Without one the voice is off: nothing is
// synthesised or played (no sound library complains on standard error), and
// the trace log says so once. True when the text was spoken.
bool SpeakTextOnDevice(const std::string& text);
