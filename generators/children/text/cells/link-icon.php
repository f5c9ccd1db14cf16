<i class="{{ICON}}"></i>
