; BRKFLAG: sets the BIOS break flag (bit 7 of 0040:0071), as a Ctrl-Break
; pressed before a program starts leaves it.
        org     100h
        mov     ax, 40h
        mov     ds, ax
        or      byte [71h], 80h
        mov     ax, 4C00h
        int     21h
