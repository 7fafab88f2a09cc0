// Routines of the NV1 build whose owners are not built yet, declared as their owners
// name them; pending.cpp defines each as a placeholder that reports "not built yet:
// <name>" and ends the program (platform/win/pending.h). Building an owner moves its
// declaration into the owner's header and removes its line here and in pending.cpp.
// None is pending now.
#pragma once
