#include "app/support/speech.h"

#include "app/support/logs.h"
#include "kit/testresponder.h"

#include <espeak-ng/speak_lib.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Everything below runs under this lock. It is never destroyed, so a speech
// thread still running while the program ends finds it intact.
std::mutex& SpeechMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Guarded by SpeechMutex.
struct Engine {
    bool bInitialised = false;
    espeak_AUDIO_OUTPUT output = AUDIO_OUTPUT_SYNCHRONOUS;
    int sampleRate = 0;
    std::string voice = "cmn";
    std::vector<std::int16_t>* pSamples = nullptr; // where the synthesis goes, when not to the device
    std::optional<SoundPlaces> places; // where the sound output is looked for, when set
    bool bNoOutputSaid = false; // the trace log was told that the voice is off
};

Engine& TheEngine()
{
    static Engine* engine = new Engine;
    return *engine;
}

// The speech threads take turns in the order they were started, so that
// announcements are heard in the order they were made. Never destroyed, like
// the lock above.
struct SpeechTurns {
    std::mutex mutex;
    std::condition_variable turn;
    unsigned long long nNext = 0; // the ticket of the next thread started
    unsigned long long nServing = 0; // the ticket whose turn it is
};

SpeechTurns& Turns()
{
    static SpeechTurns* turns = new SpeechTurns;
    return *turns;
}

int CollectSamples(short* wav, int count, espeak_EVENT*)
{
    Engine& e = TheEngine();
    if (wav && count > 0 && e.pSamples)
        e.pSamples->insert(e.pSamples->end(), wav, wav + count);
    return 0;
}

// Makes the engine ready for output with the voice; false (with the trace
// line) when it cannot be.
bool Prepare(espeak_AUDIO_OUTPUT output)
{
    Engine& e = TheEngine();
    if (e.bInitialised && e.output != output) {
        espeak_Terminate();
        e.bInitialised = false;
    }
    if (!e.bInitialised) {
        const int rate = espeak_Initialize(output, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            WriteTraceLog("Error to intiliaze COM");
            return false;
        }
        e.bInitialised = true;
        e.output = output;
        e.sampleRate = rate;
        espeak_SetSynthCallback(CollectSamples);
    }
    if (espeak_SetVoiceByName(e.voice.c_str()) != EE_OK) {
        WriteTraceLog("没有安装微软语音库!");
        return false;
    }
    espeak_SetParameter(espeakVOLUME, 100, 0);
    return true;
}

// Synthesises text with the lock held; samples null plays it on the device.
bool Synthesise(const std::string& text, std::vector<std::int16_t>* samples)
{
    if (!Prepare(samples ? AUDIO_OUTPUT_SYNCHRONOUS : AUDIO_OUTPUT_SYNCH_PLAYBACK))
        return false;
    Engine& e = TheEngine();
    e.pSamples = samples;
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    e.pSamples = nullptr;
    return true;
}

bool HasSound(const std::vector<std::int16_t>& samples)
{
    for (std::int16_t s : samples)
        if (std::abs(s) > 1000)
            return true;
    return false;
}

void PutLE(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Speaks on the device with the lock held.
bool SpeakOnDevice(const std::string& text)
{
    Engine& e = TheEngine();
    const SoundPlaces places = e.places ? *e.places : SoundPlaces::OfThisMachine();
    if (!SoundOutputFound(places)) {
        if (!e.bNoOutputSaid) {
            e.bNoOutputSaid = true;
            WriteTraceLog("没有找到声音输出设备，语音播报已关闭");
        }
        return false;
    }
    return Synthesise(text, nullptr);
}

} // namespace

SoundPlaces SoundPlaces::OfThisMachine()
{
    SoundPlaces places;
    places.runtimeFolder = EnvironmentValue("XDG_RUNTIME_DIR");
    places.pulseServer = EnvironmentValue("PULSE_SERVER");
    return places;
}

bool SoundOutputFound(const SoundPlaces& places)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!places.pulseServer.empty())
        return true;
    if (!places.runtimeFolder.empty()) {
        for (const char* socket : { "pulse/native", "pipewire-0" })
            if (fs::exists(fs::path(places.runtimeFolder) / socket, ec))
                return true;
    }
    // An ALSA playback device: pcmC<card>D<device>p.
    for (fs::directory_iterator it(places.devFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("pcmC", 0) == 0 && name.size() > 4 && name.back() == 'p')
            return true;
    }
    return false;
}

void SetSoundPlaces(const SoundPlaces& places)
{
    std::lock_guard lock(SpeechMutex());
    TheEngine().places = places;
}

bool SpeakTextOnDevice(const std::string& text)
{
    std::lock_guard lock(SpeechMutex());
    return SpeakOnDevice(text);
}

bool SpeakText(const std::string& text)
{
    std::lock_guard lock(SpeechMutex());
    kit::TestResponder* responder = kit::TestResponder::Get();
    if (!responder)
        return SpeakOnDevice(text);
    std::vector<std::int16_t> samples;
    const std::size_t index = responder->BeginSpeech(text);
    const bool bSpoken = Synthesise(text, &samples);
    responder->EndSpeech(index, HasSound(samples));
    return bSpoken;
}

int SpeakThreadProc(std::string text)
{
    SpeakText(text);
    return 0;
}

void StartSpeakThread(const std::string& text)
{
    if (text.empty())
        return;
    SpeechTurns& turns = Turns();
    unsigned long long nTicket = 0;
    {
        std::lock_guard lock(turns.mutex);
        nTicket = turns.nNext++;
    }
    std::thread([text, nTicket] {
        SpeechTurns& turns = Turns();
        {
            std::unique_lock lock(turns.mutex);
            turns.turn.wait(lock, [&] { return turns.nServing == nTicket; });
        }
        SpeakThreadProc(text);
        {
            std::lock_guard lock(turns.mutex);
            ++turns.nServing;
        }
        turns.turn.notify_all();
    }).detach();
}

bool SpeakTextToWav(const std::string& text, const std::string& path)
{
    std::lock_guard lock(SpeechMutex());
    std::vector<std::int16_t> samples;
    if (!Synthesise(text, &samples))
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const std::uint32_t rate = static_cast<std::uint32_t>(TheEngine().sampleRate);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4); // format chunk size
    PutLE(out, 1, 2); // PCM
    PutLE(out, 1, 2); // mono
    PutLE(out, rate, 4);
    PutLE(out, rate * 2, 4); // bytes per second
    PutLE(out, 2, 2); // bytes per frame
    PutLE(out, 16, 2); // bits per sample
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : samples)
        PutLE(out, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(out.flush());
}

void SetSpeechVoice(const std::string& voice)
{
    std::lock_guard lock(SpeechMutex());
    TheEngine().voice = voice;
}
