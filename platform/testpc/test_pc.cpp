/*
 * Each service override takes its answer from the scripted tables or the stored memory and appends
 * a Call to one shared log. The query methods filter that log or look into the two video arrays.
 * Scripts must be in place before the code under test makes its calls, since a call without one
 * gets a default answer. Scripting and FillVideo leave nothing in the log.
 */
#include "platform/testpc/test_pc.h"

#include <algorithm>
#include <string>

#include "platform/bios_data.h"

namespace testpc {

namespace {
Call MakeCall(CallKind kind) {
  Call c{};
  c.kind = kind;
  return c;
}
}  // namespace

TestPc::TestPc() : mono_(0x4000, 0), colour_(0x4000, 0) { pc::SetPc(*this); }
TestPc::~TestPc() = default;

void TestPc::Answer(uint8_t number, uint8_t ah, Handler h) {
  handlers_[{number, ah}] = std::move(h);
}
// The key's second half is an int, so -1 for the whole interrupt never equals an AH of 0 to 255.
void TestPc::AnswerAll(uint8_t number, Handler h) { handlers_[{number, -1}] = std::move(h); }

void TestPc::ScriptPort(uint16_t port, std::vector<uint8_t> values) {
  ports_[port] = std::deque<uint8_t>(values.begin(), values.end());
}

std::vector<Call> TestPc::Interrupts(uint8_t number) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Interrupt && c.number == number) out.push_back(c);
  return out;
}

std::vector<Call> TestPc::Interrupts(uint8_t number, uint8_t ah) const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.kind == CallKind::Interrupt && c.number == number && c.in.Ah() == ah) out.push_back(c);
  return out;
}

size_t TestPc::Count(CallKind kind) const {
  size_t n = 0;
  for (const Call& c : calls_) n += c.kind == kind;
  return n;
}

uint16_t TestPc::VideoWord(uint16_t segment, uint16_t offset) const {
  const std::vector<uint16_t>& mem = segment == pc::kMonoVideoSegment ? mono_ : colour_;
  // The offset counts bytes and wraps at 32 KiB: 0x00A2 is word 81, 0x8000 is word 0 again.
  return mem.at((offset / 2) % mem.size());
}

std::string TestPc::Text(uint16_t segment, int column, int row, int count) const {
  std::string s;
  for (int i = 0; i < count; ++i) s += static_cast<char>(CharAt(segment, column + i, row));
  return s;
}

void TestPc::FillVideo(uint16_t segment, uint16_t word) {
  std::vector<uint16_t>& mem = segment == pc::kMonoVideoSegment ? mono_ : colour_;
  std::fill(mem.begin(), mem.end(), word);
}

void TestPc::Interrupt(uint8_t number, pc::Registers& regs) {
  Call call = MakeCall(CallKind::Interrupt);
  call.number = number;
  // Copied before the handler runs, since that may change regs in place.
  call.in = regs;
  auto h = handlers_.find({number, regs.Ah()});
  if (h == handlers_.end()) h = handlers_.find({number, -1});
  if (h != handlers_.end()) h->second(regs);
  call.out = regs;
  calls_.push_back(call);
  // Thrown after logging, so a test can still inspect the final call; the exit code is the AL
  // passed in, whatever a handler did to it.
  if (number == 0x21 && call.in.Ah() == 0x4C) throw ProgramEnded{call.in.Al()};
}

uint8_t TestPc::InPort(uint16_t port) {
  uint8_t v = 0xFF;
  auto it = ports_.find(port);
  if (it != ports_.end() && !it->second.empty()) {
    v = it->second.front();
    // The last value stays: a script of 1, 2 reads 1, 2, 2.
    if (it->second.size() > 1) it->second.pop_front();
  }
  Call call = MakeCall(CallKind::InPort);
  call.offset = port;
  call.value = v;
  calls_.push_back(call);
  return v;
}

void TestPc::DisableInterrupts() {
  // Only a flag: Interrupt still runs its handlers while it is set.
  masked_ = true;
  calls_.push_back(MakeCall(CallKind::DisableInterrupts));
}

void TestPc::EnableInterrupts() {
  masked_ = false;
  calls_.push_back(MakeCall(CallKind::EnableInterrupts));
}

uint16_t TestPc::ReadLowWord(uint16_t offset) {
  auto it = low_memory_.find(offset);
  Call call = MakeCall(CallKind::ReadLowWord);
  call.offset = offset;
  // An offset never set reads as 0.
  call.value = it == low_memory_.end() ? 0 : it->second;
  calls_.push_back(call);
  return call.value;
}

void TestPc::StoreVideoWord(uint16_t segment, uint16_t offset, uint16_t value) {
  std::vector<uint16_t>& mem = segment == pc::kMonoVideoSegment ? mono_ : colour_;
  mem.at((offset / 2) % mem.size()) = value;
  Call call = MakeCall(CallKind::StoreVideoWord);
  call.segment = segment;
  call.offset = offset;
  call.value = value;
  calls_.push_back(call);
}

}  // namespace testpc
