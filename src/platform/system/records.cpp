/*
 * Hands out increasing sequence numbers from one process-wide counter, starting at 1.
 */
#include "platform/system/records.h"

namespace bh {
namespace {

std::uint64_t g_recordSeq = 1;

}  // namespace

std::uint64_t NextRecordSeq() {
    return g_recordSeq++;
}

std::uint64_t CurrentRecordSeq() {
    return g_recordSeq;
}

}  // namespace bh
