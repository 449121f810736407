# Check of tools/verify: the checks end every process they start (GnuPG's
# agent, Wine's server, browsers, emulators): none is left once they end.

# Whether process PID is this one or one of its descendants.
ours() {
    local pid=$1
    while [ "$pid" -gt 1 ]; do
        if [ "$pid" -eq "$$" ]; then
            return 0
        fi
        pid=$(awk '{ print $4 }' "/proc/$pid/stat" 2> /dev/null) || return 1
    done
    return 1
}

# Runs after every other check (the fixture `checks`, whose cleanup it is):
# any process but this one whose command line or environment names the
# checks' folder was left by one of them.
check_nothing_left_running() {
    step "Nothing that the checks started is left running"
    local entry pid left=()
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        if ! ours "$pid" && grep -q -s -a -F -- "$releases" "$entry/cmdline" "$entry/environ"; then
            left+=("$pid $(tr '\0' ' ' < "$entry/cmdline" 2> /dev/null)")
        fi
    done
    if ((${#left[@]})); then
        printf 'left running: %s\n' "${left[@]}" >&2
        exit 1
    fi
    echo "no process names $releases"
}
