// SPDX-FileCopyrightText: 2026 Hesap Araçları geliştiricileri
// SPDX-License-Identifier: MIT
#include "pressure_loss/form1.h"
#include "runtime/program.h"

int main(int argc, char** argv) { return rt::run(argc, argv, headloss::kForm1, "headloss"); }
