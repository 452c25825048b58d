// Cutting a 10 MB reply, beside a bare memchr pass over the same bytes (the floor any cut can reach).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "base/Text.h"

namespace {

constexpr std::size_t kReplySize = 10 * 1024 * 1024;

// Records like the ones the server sends: numbers, Chinese names and SMS texts, prices, dates.
// "東" has "|" as its trail byte, so the GBK-aware path is exercised, not just the ASCII one.
std::string makeReply(const std::string& recordSep, const std::string& fieldSep) {
    using velquin::gbk;
    const std::string words[] = {
        "13800138000",   gbk("广东移动"), gbk("您的验证码是123456，5分钟内有效【東方】"), "0.50", "2026-03-05 10:05:07",
        gbk("某某科技"), "weixin",        gbk("已停止获取原因：300秒内未取到短信"),       "1234", gbk("短信已达到"),
    };
    std::mt19937 rng(42);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::uniform_int_distribution<int> fieldsPerRecord(3, 8);
    std::string reply;
    reply.reserve(kReplySize + 256);
    while (reply.size() < kReplySize) {
        const int n = fieldsPerRecord(rng);
        for (int i = 0; i < n; ++i) {
            if (i > 0) reply += fieldSep;
            reply += words[pick(rng)];
        }
        reply += recordSep;
    }
    return reply;
}

const std::string& pipeReply() {
    static const std::string reply = makeReply("|", "|");
    return reply;
}

const std::string& listReply() {
    static const std::string reply = makeReply("#c+", "#c-");
    return reply;
}

std::size_t countWithMemchr(const std::string& text, char c) {
    std::size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)))) != nullptr) {
        ++count;
        ++p;
    }
    return count;
}

// The GBK-aware scan alone, without building fields: a separator that starts like the real one
// but never occurs, so every candidate is checked and the whole buffer is walked.
std::size_t scanOnly(const std::string& text, const char* absent) {
    return velquin::text::find(text, absent);
}

void run(benchmark::State& state, const std::string& reply, auto&& body) {
    for (auto _ : state) benchmark::DoNotOptimize(body(reply));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(reply.size()));
}

void BM_MemchrPipe(benchmark::State& s) {
    run(s, pipeReply(), [](auto& r) { return countWithMemchr(r, '|'); });
}
void BM_ScanPipe(benchmark::State& s) {
    run(s, pipeReply(), [](auto& r) { return scanOnly(r, "|\x01"); });
}
void BM_CutPipe(benchmark::State& s) {
    run(s, pipeReply(), [](auto& r) { return velquin::text::cut(r, "|"); });
}
void BM_MemchrHash(benchmark::State& s) {
    run(s, listReply(), [](auto& r) { return countWithMemchr(r, '#'); });
}
void BM_ScanRecord(benchmark::State& s) {
    run(s, listReply(), [](auto& r) { return scanOnly(r, "#c*"); });
}
void BM_CutRecord(benchmark::State& s) {
    run(s, listReply(), [](auto& r) { return velquin::text::cut(r, "#c+"); });
}

BENCHMARK(BM_MemchrPipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutPipe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CutRecord)->Unit(benchmark::kMillisecond);

}  // namespace
