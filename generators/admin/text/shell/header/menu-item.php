							<li><a href="{{LINK}}"><i class="glyphicon menu-item-icon {{ICON}}"></i> <?php echo $Translation['{{LABEL}}']; ?></a></li>
