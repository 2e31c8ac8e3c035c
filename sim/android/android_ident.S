// The Android identity note that the NDK's start files put in every library: the API level it
// was built for, then the NDK's version and build number (64 bytes each, empty here: no NDK
// made this library). Android's tools read the API level from it.
  .section .note.android.ident, "a", %note
  .balign 4
  .long 2f - 1f          // name size
  .long 3f - 2f          // description size
  .long 1                // NT_TYPE_IDENT
1:
  .asciz "Android"
2:
  .long 24               // API level
  .fill 64, 1, 0         // NDK version
  .fill 64, 1, 0         // NDK build number
3:
  .balign 4

  .section .note.GNU-stack, "", %progbits
