							<li><a href="{{LINK}}"><i class="glyphicon menu-item-icon {{ICON}}"></i> <%%TRANSLATION({{LABEL}})%%></a></li>
