// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "runtime/runtime.h"

namespace rt {

std::atomic<Runtime*> Runtime::current_ = nullptr;

Runtime::Runtime()
    : messages(make_part<Messages>()),
      print_seam(make_part<PrintSeam>()),
      generator(make_part<Generator>()),
      pacer(make_part<Pacer>()),
      reader(make_part<ReaderParts>()),
      windows(make_part<Windows>()) {
    previous_ = current_.exchange(this);
}

Runtime::~Runtime() {
    windows.reset();
    reader.reset();
    pacer.reset();
    generator.reset();
    print_seam.reset();
    messages.reset();
    current_ = previous_;
}

Runtime& Runtime::current() {
    // Left on purpose when a test made none: see runtime.h.
    if (current_.load() == nullptr) new Runtime;
    return *current_.load();
}

}  // namespace rt
