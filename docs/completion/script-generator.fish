# Fish completion for script-generator: what completes the words typed is
# asked of the program the user typed (--complete), with each word as the
# shell would pass it on (fish takes the quotes away; a leading ~ is $HOME).
function __script_generator_complete
    set -l words
    for word in (commandline -opc) (commandline -ct)
        if string match -q -r '^~(/|$)' -- $word
            set word $HOME(string sub -s 2 -- $word)
        end
        set -a words $word
    end
    set -l candidates ($words[1] --complete $words[2..-1] 2>/dev/null)
    switch "$candidates[1]"
        case '<files>'
            __fish_complete_path (commandline -ct)
        case '<folders>'
            __fish_complete_directories (commandline -ct)
        case '*'
            printf '%s\n' $candidates
    end
end

complete -c script-generator -f -a '(__script_generator_complete)'
