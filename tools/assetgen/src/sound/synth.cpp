/*
 * Renders a sound description into 16-bit samples. synthesize() allocates a buffer of doubles,
 * lets the generator for the sound's kind fill it, then scales the result so its loudest sample
 * meets the requested volume. Generators may therefore mix at any convenient level; only the
 * balance between their parts matters. Noise and filter state live inside a single generator call,
 * so nothing carries over from one sound to the next.
 */
#include "sound/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vc::assetgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRate = kSampleRate;

// xorshift32: tiny, and the same on every machine, so files are reproducible.
class Noise {
public:
    // Zero would stay zero through every shift and xor, so seed 0 gives the same noise as seed 1.
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Maps the 32-bit state, which is never zero, to the range from just above -1 up to 1.
        return static_cast<double>(state_) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass; unconditionally stable for any cutoff.
class LowPass {
public:
    // The output moves a fraction `a` of the way to the input on each call; at 1000 Hz that is
    // about 0.25. The cutoff may change between calls, but y_ carries over, so each signal needs
    // its own instance.
    double run(double x, double cutoff_hz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff_hz / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0.0;
};

// Linear fade in and out; where the two overlap, the lower wins. With duration 1, attack 0.1 and
// release 0.2, both t = 0.05 and t = 0.9 give 0.5. A zero attack or release skips its fade and the
// division.
double edges(double t, double duration, double attack, double release) {
    double e = 1.0;
    if (attack > 0.0 && t < attack) e = t / attack;
    const double left = duration - t;
    if (release > 0.0 && left < release) e = std::min(e, left / release);
    return std::max(e, 0.0);
}

double wave(Waveform w, double phase) {
    const double s = std::sin(kTwoPi * phase);
    switch (w) {
        case Waveform::Sine:
            return s;
        case Waveform::Triangle:
            return 2.0 / std::numbers::pi * std::asin(s);
        case Waveform::Square:
            return std::tanh(3.0 * s) / std::tanh(3.0);  // rounded, not harsh
    }
    return s;
}

// A soft bell: a few partials that die away together.
double bell(double f, double since, double tau) {
    // Lets chime() add up all notes at every moment, including those that have not started.
    if (since < 0.0) return 0.0;
    const double attack = std::min(1.0, since / 0.003);
    const double body = std::sin(kTwoPi * f * since) + 0.4 * std::sin(kTwoPi * 2.0 * f * since) +
                        0.15 * std::sin(kTwoPi * 3.01 * f * since);
    return attack * std::exp(-since / tau) * body;
}

void tone(const SoundSpec& s, std::vector<double>& out) {
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = wave(s.waveform, phase) * std::exp(-2.0 * t) * edges(t, s.duration, s.attack, s.release);
        phase += s.frequency / kRate;
        // Keeping only the fraction of the cycle stops the phase from growing and losing precision
        // in long sounds.
        phase -= std::floor(phase);
    }
}

void chime(const SoundSpec& s, std::vector<double>& out) {
    const size_t k = s.notes.size();
    // Note starts spread over the first half, leaving the rest for the last note to ring: 1.2 s
    // with four notes starts them at 0, 0.2, 0.4 and 0.6 s. A single note avoids dividing by zero.
    const double step = k > 1 ? s.duration * 0.5 / static_cast<double>(k - 1) : 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (size_t n = 0; n < k; ++n) {
            const double start = step * static_cast<double>(n);
            const double tau = std::max(0.08, (s.duration - start) * 0.35);
            v += bell(s.notes[n], t - start, tau);
        }
        out[i] = v * edges(t, s.duration, 0.0, s.release);
    }
}

void sweep(const SoundSpec& s, std::vector<double>& out) {
    Noise noise(s.seed);
    LowPass filter;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Moves by equal ratios in equal times: from 200 to 800 Hz the midpoint is 400, not 500.
        // Both ends must be above zero.
        const double f = s.from * std::pow(s.to / s.from, t / s.duration);
        const double air = filter.run(noise.next(), std::min(f * 1.5, 9000.0));
        const double glide = 0.25 * std::sin(kTwoPi * phase);
        // The phase is summed step by step because the frequency changes; sin(2π·f·t) with a
        // moving f would give the wrong pitch.
        phase += f / kRate;
        phase -= std::floor(phase);
        out[i] = (air * 3.0 + glide) * std::pow(std::sin(std::numbers::pi * t / s.duration), 1.5);
    }
}

void noise_bursts(const SoundSpec& s, std::vector<double>& out) {
    Noise noise(s.seed);
    LowPass filter;
    // Each burst fills 80% of its slot: 0.5 s with 5 bursts gives slots of 0.1 s, each 0.08 s of
    // sound and 0.02 s of gap.
    const double slot = s.duration / s.bursts;
    const double length = 0.8 * slot;
    const double cutoff = 300.0 + s.brightness * 7000.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double since = std::fmod(t, slot);
        double env = 0.0;
        if (since < length) {
            // The last factor brings the burst to exactly zero at `length`, where the exponential
            // alone would leave a step.
            env = std::min(1.0, since / 0.003) * std::exp(-since / (0.35 * length)) * (1.0 - since / length);
        }
        out[i] = filter.run(noise.next(), cutoff) * env * edges(t, s.duration, s.attack, s.release);
    }
}

// A looping bed: a chord whose partials fit a whole number of cycles into
// the loop, and an arpeggio drawn circularly so its tails wrap to the start.
void bed(const SoundSpec& s, std::vector<double>& out) {
    const size_t n = out.size();
    const double loop = static_cast<double>(n) / kRate;
    // Rounds a frequency to a whole number of cycles per loop, at least one. In an 8 s loop 440.1
    // Hz makes 3520.8 cycles, so it becomes 3521 / 8 = 440.125 Hz. `loop` comes from the sample
    // count, since a duration that is not a whole number of samples would leave a seam.
    auto fit = [loop](double hz) { return std::max(1.0, std::round(hz * loop)) / loop; };
    const double tremolo = fit(0.5);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (size_t k = 0; k < s.notes.size(); ++k) {
            const double swell = 0.75 + 0.25 * std::sin(kTwoPi * tremolo * t + static_cast<double>(k));
            v += 0.5 * swell * std::sin(kTwoPi * fit(s.notes[k]) * t);
        }
        out[i] = v;
    }
    const size_t steps = std::max<size_t>(4, static_cast<size_t>(std::lround(loop * 2.0)));
    // Capped at the loop length so that a tail never overlaps itself.
    const size_t tail = std::min(n, static_cast<size_t>(1.5 * kRate));
    for (size_t j = 0; j < steps; ++j) {
        const size_t start = j * n / steps;
        // Arpeggio notes sound an octave above the chord and repeat in order; `notes` must not be
        // empty, or the remainder would divide by zero.
        const double f = 2.0 * s.notes[j % s.notes.size()];
        for (size_t m = 0; m < tail; ++m) {
            out[(start + m) % n] += 0.5 * bell(f, static_cast<double>(m) / kRate, 0.3);
        }
    }
}

}  // namespace

std::vector<std::int16_t> synthesize(const SoundSpec& spec) {
    const auto count = static_cast<size_t>(std::max(1L, std::lround(spec.duration * kRate)));
    std::vector<double> mix(count, 0.0);
    switch (spec.kind) {
        case SoundKind::Tone:
            tone(spec, mix);
            break;
        case SoundKind::Chime:
            chime(spec, mix);
            break;
        case SoundKind::Sweep:
            sweep(spec, mix);
            break;
        case SoundKind::Noise:
            noise_bursts(spec, mix);
            break;
        case SoundKind::Bed:
            bed(spec, mix);
            break;
        case SoundKind::Silence:
            break;
    }
    double peak = 0.0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<std::int16_t> samples(count, 0);
    // An all-zero mix has nothing to scale and would divide by zero below.
    if (peak == 0.0) return samples;
    // With volume 0.8 and a peak of 2.0 the scale is 13106.8, so the peak becomes 26214.
    const double scale = spec.volume * 32767.0 / peak;
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(mix[i] * scale), -32767L, 32767L));
    }
    return samples;
}

}  // namespace vc::assetgen
