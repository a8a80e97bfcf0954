// The sender's own rate, for the Socket.IO client benchmark: a bare TLS WebSocket that asks the
// sender for its "notify" events and only counts the frames (no copy, no UTF-8 check, no decoding),
// on blocking OpenSSL reads into one buffer. It takes frames faster than the node sink of
// socketio_node_client.mjs, which showed less than the sender could push once a client of ours
// took more than that sink. Prints one JSON line.
//   socketio_sink --url https://127.0.0.1:PORT/socket.io/ --ca ca.pem --events N
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// User and system time of this process.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const char* Arg(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

int Fail(const char* what) {
    std::fprintf(stderr, "sink: %s\n", what);
    ERR_print_errors_fp(stderr);
    return 1;
}

// A masked client text frame (payloads here are under 126 bytes).
std::string ClientFrame(std::string_view text) {
    unsigned char mask[4];
    RAND_bytes(mask, sizeof mask);
    std::string frame{static_cast<char>(0x81), static_cast<char>(0x80 | text.size())};
    frame.append(reinterpret_cast<const char*>(mask), sizeof mask);
    for (size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ mask[i & 3]);
    return frame;
}

bool WriteAll(SSL* ssl, std::string_view data) {
    return SSL_write(ssl, data.data(), static_cast<int>(data.size())) == static_cast<int>(data.size());
}

}  // namespace

int main(int argc, char** argv) {
    const std::string url = Arg(argc, argv, "--url", "");
    const long events = std::atol(Arg(argc, argv, "--events", "200000"));
    // https://HOST:PORT/PATH with an IPv4 literal host, as the benchmark script gives it.
    const std::string_view rest = std::string_view(url).substr(url.rfind("https://", 0) == 0 ? 8 : url.size());
    const size_t colon = rest.find(':'), slash = rest.find('/');
    if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
        return Fail("--url must be https://IPV4:PORT/PATH");
    const std::string host(rest.substr(0, colon));
    const int port = std::atoi(std::string(rest.substr(colon + 1, slash - colon - 1)).c_str());
    const std::string path(rest.substr(slash));

    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx || SSL_CTX_load_verify_locations(ctx, Arg(argc, argv, "--ca", ""), nullptr) != 1)
        return Fail("cannot load the CA file");
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return Fail("the host is not an IPv4 address");
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return Fail("cannot connect");
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    if (SSL_connect(ssl) != 1) return Fail("TLS handshake failed");

    unsigned char nonce[16];
    RAND_bytes(nonce, sizeof nonce);
    std::string key(24, '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(key.data()), nonce, sizeof nonce);
    const std::string upgrade = "GET " + path + "?EIO=4&transport=websocket HTTP/1.1\r\nHost: " + host + ":" +
                                std::to_string(port) + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" +
                                "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!WriteAll(ssl, upgrade)) return Fail("cannot send the upgrade");

    std::vector<char> buffer(256 * 1024);
    size_t begin = 0, end = 0;
    auto read = [&]() -> bool {
        if (begin > 0) {
            std::memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        const int n = SSL_read(ssl, buffer.data() + end, static_cast<int>(buffer.size() - end));
        if (n <= 0) return false;
        end += static_cast<size_t>(n);
        return true;
    };
    for (;;) {
        const std::string_view seen(buffer.data(), end);
        const size_t headers = seen.find("\r\n\r\n");
        if (headers != std::string_view::npos) {
            if (seen.substr(0, 12) != "HTTP/1.1 101") return Fail("the upgrade was refused");
            begin = headers + 4;
            break;
        }
        if (end == buffer.size() || !read()) return Fail("no upgrade answer");
    }
    if (!WriteAll(ssl, ClientFrame("40") + ClientFrame("42[\"start\"," + std::to_string(events) + "]")))
        return Fail("cannot ask for the events");

    // The open packet and the namespace's answer come before the events, as for the node sink.
    const long target = events + 2;
    long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuAtStart = CpuSeconds();
    while (frames < target) {
        // Whole frames only; a cut one waits for the next read.
        for (;;) {
            const size_t available = end - begin;
            if (available < 2) break;
            const auto* p = reinterpret_cast<const unsigned char*>(buffer.data() + begin);
            uint64_t length = p[1] & 0x7f;
            size_t header = 2;
            if (length == 126) {
                if (available < 4) break;
                length = (uint64_t{p[2]} << 8) | p[3];
                header = 4;
            } else if (length == 127) {
                if (available < 10) break;
                length = 0;
                for (int i = 0; i < 8; ++i) length = (length << 8) | p[2 + i];
                header = 10;
            }
            if (length > buffer.size() - header) return Fail("a frame larger than the buffer");
            if (available < header + length) break;
            begin += header + static_cast<size_t>(length);
            ++frames;
        }
        if (frames >= target) break;
        if (!read()) return Fail("the connection ended early");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Near 1, the sink's own core (receiving and decrypting) is the cap, not the sender.
    const double cpuShare = (CpuSeconds() - cpuAtStart) / seconds;
    const double cpuPerEvent = (CpuSeconds() - cpuAtStart) / static_cast<double>(events);
    std::printf("{\"client\":\"sink\",\"events_per_s\":%.0f,\"cpu_share\":%.2f,\"cpu_us_per_event\":%.3f}\n",
                static_cast<double>(events) / seconds, cpuShare, cpuPerEvent * 1e6);
    SSL_free(ssl);
    close(fd);
    SSL_CTX_free(ctx);
    return 0;
}
