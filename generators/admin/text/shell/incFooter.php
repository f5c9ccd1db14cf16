
		</div><!-- /div class="container" -->
		</body>
	</html>
<?php exit; ?>