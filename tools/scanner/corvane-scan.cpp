// corvane-scan: the console's scanning helper. It makes the SANE calls that
// may block for ever (a backend waiting on a network scanner, a reader
// thread cancelled inside malloc or the loader) in a process of its own,
// which the console kills when the scan is not over in time.
//
//   corvane-scan list
//       one line a scanner: "device", name, vendor, model, type (tab-separated)
//   corvane-scan scan DEVICE colour|grey DPI FILE
//       one page into FILE as binary PGM (grey) or PPM (colour), 8 bits a
//       sample; DEVICE "-" takes the first scanner found
//
// The outcome is the last line on standard output: "ok", "none" (no scanner
// found) or "error" and a tab and the message for the despatcher. It is
// written before SANE is shut down, so a shutdown that hangs costs nothing.
// Standard error is left to the backends' own diagnostics.

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// Past this a page is taken for a fault of the scanner, not a picture.
constexpr long long kMaxScanBytes = 512LL * 1024 * 1024;

std::string statusText(SANE_Status status)
{
    return sane_strstatus(status);
}

// One field of a tab-separated line.
std::string field(const char *text)
{
    std::string s = text ? text : "";
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return s;
}

void report(const std::string &line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int fail(const std::string &message)
{
    report("error\t" + field(message.c_str()));
    return 1;
}

// The option of that name when the scanner lets it be set now.
int settableOption(SANE_Handle h, const char *name, const SANE_Option_Descriptor **desc)
{
    SANE_Int count = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int n = 1; n < count; ++n) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, n);
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap) &&
            SANE_OPTION_IS_SETTABLE(d->cap)) {
            *desc = d;
            return n;
        }
    }
    return -1;
}

// Settings the scanner does not offer are left as they are: a scan in its
// own mode beats no scan.
void applyMode(SANE_Handle h, bool colour)
{
    const SANE_Option_Descriptor *d = nullptr;
    const int n = settableOption(h, SANE_NAME_SCAN_MODE, &d);
    if (n < 0 || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    const char *wanted = colour ? SANE_VALUE_SCAN_MODE_COLOR : SANE_VALUE_SCAN_MODE_GRAY;
    for (const SANE_String_Const *s = d->constraint.string_list; s && *s; ++s) {
        if (std::strcmp(*s, wanted) == 0 && std::strlen(wanted) < size_t(d->size)) {
            std::vector<char> value(size_t(d->size), 0);
            std::memcpy(value.data(), wanted, std::strlen(wanted));
            sane_control_option(h, n, SANE_ACTION_SET_VALUE, value.data(), nullptr);
            return;
        }
    }
}

void applyResolution(SANE_Handle h, int dpi)
{
    const SANE_Option_Descriptor *d = nullptr;
    const int n = settableOption(h, SANE_NAME_SCAN_RESOLUTION, &d);
    if (dpi <= 0 || n < 0 || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return;
    const bool fixed = d->type == SANE_TYPE_FIXED;
    const auto toDouble = [&](SANE_Word w) { return fixed ? SANE_UNFIX(w) : double(w); };
    double best = dpi;
    if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range *r = d->constraint.range;
        best = std::clamp(double(dpi), toDouble(r->min), toDouble(r->max));
        if (r->quant > 0)
            best = toDouble(r->min) + std::round((best - toDouble(r->min)) / toDouble(r->quant)) * toDouble(r->quant);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word *list = d->constraint.word_list;
        for (int i = 1; list && i <= list[0]; ++i)
            if (i == 1 || std::abs(toDouble(list[i]) - dpi) < std::abs(best - dpi))
                best = toDouble(list[i]);
    }
    SANE_Word value = fixed ? SANE_FIX(best) : SANE_Word(std::lround(best));
    sane_control_option(h, n, SANE_ACTION_SET_VALUE, &value, nullptr);
}

struct Frame {
    SANE_Parameters params{};
    std::vector<unsigned char> data;
};

bool readFrame(SANE_Handle h, Frame *frame, std::string *error)
{
    SANE_Status status = sane_get_parameters(h, &frame->params);
    if (status != SANE_STATUS_GOOD) {
        *error = "The scanner did not say what it scans: " + statusText(status);
        return false;
    }
    const SANE_Parameters &p = frame->params;
    if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0 ||
        (p.lines > 0 && static_cast<long long>(p.bytes_per_line) * p.lines > kMaxScanBytes)) {
        *error = "The scanner announced a page the console cannot take";
        return false;
    }
    if (p.lines > 0)
        frame->data.reserve(size_t(p.bytes_per_line) * size_t(p.lines));
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(h, buffer.data(), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF)
            return true;
        if (status == SANE_STATUS_CANCELLED) {
            *error = "The scan was cancelled";
            return false;
        }
        if (status != SANE_STATUS_GOOD) {
            *error = "The scan failed: " + statusText(status);
            return false;
        }
        if (static_cast<long long>(frame->data.size()) + length > kMaxScanBytes) {
            *error = "The scanner sent more than a page";
            return false;
        }
        frame->data.insert(frame->data.end(), buffer.begin(), buffer.begin() + std::max<SANE_Int>(length, 0));
    }
}

// One sample of a line: depth 1 (1 = black), 8 or 16 bits (the host's order).
unsigned char sampleAt(const unsigned char *line, int depth, int index)
{
    switch (depth) {
    case 1: return (line[index / 8] >> (7 - index % 8)) & 1 ? 0 : 255;
    case 8: return line[index];
    default: {
        uint16_t v;
        std::memcpy(&v, line + 2 * index, 2);
        return static_cast<unsigned char>(v >> 8);
    }
    }
}

// The frames as one binary PGM or PPM file.
bool writePicture(const std::vector<Frame> &frames, const char *path, std::string *error)
{
    const std::string unreadable = "The scanner sent a picture the console cannot read";
    const SANE_Parameters &first = frames.front().params;
    const int width = first.pixels_per_line;
    const int depth = first.depth;
    if (depth != 1 && depth != 8 && depth != 16) {
        *error = unreadable;
        return false;
    }
    long long height = INT_MAX;
    for (const Frame &f : frames) {
        if (f.params.pixels_per_line != width || f.params.depth != depth) {
            *error = unreadable;
            return false;
        }
        height = std::min<long long>(height, static_cast<long long>(f.data.size()) / f.params.bytes_per_line);
    }
    if (height <= 0) {
        *error = "The scanner sent no picture";
        return false;
    }
    const auto line = [&](const Frame &f, long long y) { return f.data.data() + y * f.params.bytes_per_line; };
    const bool grey = frames.size() == 1 && first.format == SANE_FRAME_GRAY;
    // Colour: interleaved in one frame, or one frame a channel.
    const Frame *channel[3] = {nullptr, nullptr, nullptr};
    bool interleaved = false;
    for (const Frame &f : frames) {
        switch (f.params.format) {
        case SANE_FRAME_RGB: interleaved = frames.size() == 1; break;
        case SANE_FRAME_RED: channel[0] = &f; break;
        case SANE_FRAME_GREEN: channel[1] = &f; break;
        case SANE_FRAME_BLUE: channel[2] = &f; break;
        default: break;
        }
    }
    if (!grey && !interleaved && !(channel[0] && channel[1] && channel[2])) {
        *error = unreadable;
        return false;
    }
    FILE *out = std::fopen(path, "wb");
    if (!out) {
        *error = std::string("The scanned page could not be written to ") + path + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(out, "%s\n%d %lld\n255\n", grey ? "P5" : "P6", width, height);
    std::vector<unsigned char> row(size_t(width) * (grey ? 1 : 3));
    for (long long y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grey)
                row[size_t(x)] = sampleAt(line(frames[0], y), depth, x);
            else
                for (int c = 0; c < 3; ++c)
                    row[size_t(3 * x + c)] = interleaved ? sampleAt(line(frames[0], y), depth, 3 * x + c)
                                                         : sampleAt(line(*channel[c], y), depth, x);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    const bool written = !std::ferror(out);
    if (std::fclose(out) != 0 || !written) {
        *error = std::string("The scanned page could not be written to ") + path;
        return false;
    }
    return true;
}

int listDevices()
{
    const SANE_Device **list = nullptr;
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        return fail("The scanners could not be listed: " + statusText(status));
    for (int i = 0; list && list[i]; ++i)
        report("device\t" + field(list[i]->name) + "\t" + field(list[i]->vendor) + "\t" + field(list[i]->model) +
               "\t" + field(list[i]->type));
    report("ok");
    return 0;
}

int scanPage(std::string name, bool colour, int dpi, const char *path)
{
    if (name == "-") {
        const SANE_Device **list = nullptr;
        const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
        if (status != SANE_STATUS_GOOD)
            return fail("The scanners could not be listed: " + statusText(status));
        if (!list || !list[0]) {
            report("none");
            return 1;
        }
        name = list[0]->name;
    }
    SANE_Handle handle = nullptr;
    const SANE_Status opened = sane_open(name.c_str(), &handle);
    if (opened != SANE_STATUS_GOOD || !handle)
        return fail("The scanner \"" + name + "\" could not be opened: " + statusText(opened));
    applyMode(handle, colour);
    applyResolution(handle, dpi);

    std::vector<Frame> frames;
    std::string error;
    bool ok = true;
    for (;;) {
        const SANE_Status started = sane_start(handle);
        if (started != SANE_STATUS_GOOD) {
            error = started == SANE_STATUS_CANCELLED ? std::string("The scan was cancelled")
                                                     : "The scanner could not start: " + statusText(started);
            ok = false;
            break;
        }
        frames.emplace_back();
        if (!readFrame(handle, &frames.back(), &error)) {
            ok = false;
            break;
        }
        if (frames.back().params.last_frame || frames.size() >= 3)
            break;
    }
    ok = ok && writePicture(frames, path, &error);
    ok ? report("ok") : (void)fail(error);
    // The outcome is out; what follows may hang, and the console then ends it.
    sane_cancel(handle);
    sane_close(handle);
    return ok ? 0 : 1;
}

int usage()
{
    std::fputs("usage: corvane-scan list\n"
               "       corvane-scan scan DEVICE colour|grey DPI FILE\n",
               stderr);
    return 2;
}

}

int main(int argc, char **argv)
{
    // Ends with the console, so no scan outlives the program that waits for it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "list" && argc == 2) || (command == "scan" && argc == 6)))
        return usage();

    const SANE_Status started = sane_init(nullptr, nullptr);
    if (started != SANE_STATUS_GOOD)
        return fail("The scanner service could not be started: " + statusText(started));
    const int result = command == "list"
                           ? listDevices()
                           : scanPage(argv[2], std::strcmp(argv[3], "colour") == 0, std::atoi(argv[4]), argv[5]);
    sane_exit();
    return result;
}
