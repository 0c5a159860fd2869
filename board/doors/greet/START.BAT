@echo off
rem The door through a batch file, as most doors start: its arguments reach GREET.COM.
GREET.COM %1 %2 %3 %4
