// A scriptable PC for unit tests: records every service call with its
// registers, answers interrupts and port reads as the test scripts them, keeps
// its own low memory and text video memory, and ends the program (int 21h,
// 4Ch) by throwing ProgramEnded.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace testpc {

struct ProgramEnded {
  uint8_t exit_code;
};

enum class CallKind {
  Interrupt,
  InPort,
  DisableInterrupts,
  EnableInterrupts,
  ReadLowWord,
  StoreVideoWord
};

struct Call {
  CallKind kind;
  uint8_t number = 0;    // interrupt number
  pc::Registers in;      // registers as asked (Interrupt)
  pc::Registers out;     // registers as answered (Interrupt)
  uint16_t segment = 0;  // StoreVideoWord
  uint16_t offset = 0;   // StoreVideoWord, ReadLowWord; port for InPort
  uint16_t value = 0;    // stored word, read word or port value
};

class TestPc : public pc::Services {
 public:
  using Handler = std::function<void(pc::Registers&)>;

  TestPc();  // installs itself as the PC
  ~TestPc();

  // Scripting. A handler for (interrupt, AH) wins over one for the whole
  // interrupt; unscripted interrupts return the registers unchanged.
  void Answer(uint8_t number, uint8_t ah, Handler h);
  void AnswerAll(uint8_t number, Handler h);
  // Successive reads of a port return these values, then the last one forever.
  void ScriptPort(uint16_t port, std::vector<uint8_t> values);
  void SetLowWord(uint16_t offset, uint16_t value) { low_memory_[offset] = value; }

  // What was asked.
  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  std::vector<Call> Interrupts(uint8_t number) const;
  std::vector<Call> Interrupts(uint8_t number, uint8_t ah) const;
  size_t Count(CallKind kind) const;
  size_t VideoStores() const { return Count(CallKind::StoreVideoWord); }

  // Text video memory (segments B000h and B800h, 32 KiB each).
  uint16_t VideoWord(uint16_t segment, uint16_t offset) const;
  // The cell at 1-based column and row in segment B800h or B000h.
  uint16_t Cell(uint16_t segment, int column, int row) const {
    return VideoWord(segment, static_cast<uint16_t>((row - 1) * 160 + (column - 1) * 2));
  }
  uint8_t CharAt(uint16_t segment, int column, int row) const {
    return Cell(segment, column, row) & 0xFF;
  }
  uint8_t AttrAt(uint16_t segment, int column, int row) const {
    return Cell(segment, column, row) >> 8;
  }
  // Characters of columns [column, column + count) of a row, as a string.
  std::string Text(uint16_t segment, int column, int row, int count) const;
  void FillVideo(uint16_t segment, uint16_t word);

  // pc::Services
  void Interrupt(uint8_t number, pc::Registers& regs) override;
  uint8_t InPort(uint16_t port) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  uint16_t ReadLowWord(uint16_t offset) override;
  void StoreVideoWord(uint16_t segment, uint16_t offset, uint16_t value) override;

  bool InterruptsMasked() const { return masked_; }

 private:
  std::vector<Call> calls_;
  std::map<std::pair<uint8_t, int>, Handler> handlers_;
  std::map<uint16_t, std::deque<uint8_t>> ports_;
  std::map<uint16_t, uint16_t> low_memory_;
  std::vector<uint16_t> mono_, colour_;
  bool masked_ = false;
};

}  // namespace testpc
